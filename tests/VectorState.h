#pragma once
// The processor's record of which register states are in use (XINUSE, read
// with XGETBV), for the tests that prove a piece of the program leaves the
// upper halves of the vector registers clean before the maths library runs.

#include <optional>

namespace qy::test {

// Bit 2 the upper halves of the AVX registers, bit 6 the upper halves of
// the 512-bit ones.
constexpr unsigned long long kUpperHalves = (1ull << 2) | (1ull << 6);

// The states in use; none where the processor does not report them (no
// AVX, no XGETBV with ECX = 1, not x86): the tests then skip.
inline std::optional<unsigned long long> VectorStatesInUse()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx"))
        return std::nullopt;
    unsigned eax, ebx, ecx, edx;
    __asm__("cpuid" : "=a"(eax), "=b"(ebx), "=c"(ecx), "=d"(edx) : "a"(0xd), "c"(1));
    if (!(eax & (1u << 2)))
        return std::nullopt;
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (static_cast<unsigned long long>(hi) << 32) | lo;
#else
    return std::nullopt;
#endif
}

// What a library routine that leaves its wide registers behind does. Call
// it only where VectorStatesInUse() answered (the processor has AVX).
inline void MarkUpperHalvesInUse()
{
#if defined(__x86_64__)
    __asm__ volatile("vpcmpeqd %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
#endif
}

} // namespace qy::test

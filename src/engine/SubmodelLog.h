#pragma once
// What a submodel may report while it works. The engine gathers these in
// the run's warnings; a submodel never shows anything itself.

namespace qy {

class ISubmodelLog
{
public:
    // Records that a divisor was zero (each second line once). Pass
    // fixedTexts = false when a text is composed in a temporary buffer.
    virtual void LogDivideByZero(const char* function, const char* variables, const char* expression,
                                 bool fixedTexts = true) = 0;

protected:
    ~ISubmodelLog() = default;
};

} // namespace qy

#pragma once
// TResult: the outcome of an operation at a boundary of the model (a
// template bound to the engine's record, a file read, a package unpacked):
// success, or a failure with its reason, a sentence for the user that names
// what failed (the template, the parameter, the file) and why.
//
// A failure of the data is such a value and travels back to the command or
// the run that shows it. Exceptions stay for faults of the program; they are
// caught once per command and once per run.

#include <QString>

#include <utility>

namespace qy {

struct [[nodiscard]] TResult
{
    bool Ok = true;
    QString Reason; // empty on success; may be empty on a failure whose reason was said elsewhere

    static TResult Success() { return {}; }
    static TResult Failure(QString reason) { return {false, std::move(reason)}; }
    explicit operator bool() const { return Ok; }
};

} // namespace qy

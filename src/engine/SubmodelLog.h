#pragma once
// What a submodel may report while it works. The engine gathers the
// warnings in the run's warnings and hands the management events to the
// run's output; a submodel never shows anything itself.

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

class ISubmodelEvents
{
public:
    // Records a management event of the day: its kind and the item (crop,
    // pesticide) it belongs to.
    virtual void RecordManagementEvent(int kind, int index) = 0;

protected:
    ~ISubmodelEvents() = default;
};

} // namespace qy

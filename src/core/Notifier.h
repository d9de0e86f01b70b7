#pragma once
// Message boxes of the model, as a headless interface.
//
// Model code never opens a window: where a node would show a message box it
// hands the text and kind to the notifier installed for the process. The GUI
// installs one that shows a dialog; headless runs and tests use another.

#include <QString>
#include <memory>

namespace qy {

enum class TMessageKind
{
    Information,
    Warning,
    Error
};

class INotifier
{
public:
    virtual ~INotifier() = default;
    // A modal message with an OK button.
    virtual void ShowMessage(TMessageKind kind, const QString& text) = 0;
};

// Writes every message to standard error.
class TStdErrNotifier : public INotifier
{
public:
    void ShowMessage(TMessageKind kind, const QString& text) override;
};

// The process-wide notifier; never null (standard error until another is
// installed; installing null restores it).
INotifier& Notifier();
void SetNotifier(std::shared_ptr<INotifier> notifier);

inline void ShowWarning(const QString& text)
{
    Notifier().ShowMessage(TMessageKind::Warning, text);
}
inline void ShowErrorMessage(const QString& text)
{
    Notifier().ShowMessage(TMessageKind::Error, text);
}

} // namespace qy

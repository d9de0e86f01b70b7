/*
 * Helpers that let a test see what the code under test reports and compare XML as text.
 * MessageCapture installs recording sinks in the global notifier and error reporter for as long as
 * it lives. The XML functions turn text into a document and back, and TestLeaf is a tree object
 * small enough to be checked by its two columns.
 */
#pragma once
// Shared helpers of the tree-object tests.

#include "core/ErrorReport.h"
#include "core/FormatTreeObject.h"
#include "core/Notifier.h"

#include <QStringList>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qy::test {

// Collects messages and error reports while alive; restores the defaults after.
class MessageCapture
{
public:
    struct Notifier : INotifier
    {
        void ShowMessage(TMessageKind kind, const QString& text) override
        {
            messages.emplace_back(kind, text);
        }
        std::vector<std::pair<TMessageKind, QString>> messages;
    };
    struct Reporter : IErrorReporter
    {
        TErrorChoice Report(const TErrorReport& r) override
        {
            // Kept for the test to read, and answered with Continue so that the code under test
            // carries on without a dialog.
            reports.push_back(r);
            return TErrorChoice::Continue;
        }
        void Message(const QString&) override {}
        std::vector<TErrorReport> reports;
    };

    MessageCapture() : m_notifier(std::make_shared<Notifier>()), m_reporter(std::make_shared<Reporter>())
    {
        SetNotifier(m_notifier);
        SetErrorReporter(m_reporter);
    }
    // Passing null brings back the defaults, not whatever was installed before. Captures therefore
    // must not be nested: the end of an inner one would also cut off the outer.
    ~MessageCapture()
    {
        SetNotifier(nullptr);
        SetErrorReporter(nullptr);
    }
    const std::vector<std::pair<TMessageKind, QString>>& Messages() const { return m_notifier->messages; }
    QStringList Texts() const
    {
        QStringList r;
        for (const auto& m : m_notifier->messages)
            r << m.second;
        return r;
    }
    const std::vector<TErrorReport>& Reports() const { return m_reporter->reports; }

private:
    std::shared_ptr<Notifier> m_notifier;
    std::shared_ptr<Reporter> m_reporter;
};

// Indents by two spaces and leaves out the XML declaration, so expected texts start at the root
// element.
inline std::string Serialize(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration);
    return out.str();
}

// Raw output on one line, with no indents or line breaks added.
inline std::string Serialize(const pugi::xml_node& node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// Throws with the parser's description, so a mistake in a test's XML stops the test at once
// instead of leaving a partial document.
inline void LoadXml(pugi::xml_document& doc, const char* text)
{
    const pugi::xml_parse_result r = doc.load_string(text);
    if (!r)
        throw std::runtime_error(r.description());
}

// A plain formatted leaf whose column 1 is a stored text.
class TestLeaf : public TCustomFormatTreeObject
{
public:
    using TCustomFormatTreeObject::TCustomFormatTreeObject;
    // Column 0 and below give the name, 1 the stored text, and higher ones an empty string.
    QString GetColumnText(int column) const override
    {
        if (column <= 0)
            return GetName();
        return column == 1 ? value : QString();
    }
    // Text for other columns is dropped, so the name cannot be changed this way.
    void SetColumnText(int column, const QString& text) override
    {
        if (column == 1)
            value = text;
    }
    QString value;
};

} // namespace qy::test

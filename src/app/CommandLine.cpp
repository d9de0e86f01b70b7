#include "CommandLine.h"

#include "core/Formats.h"

namespace qy {

TCommandLine ParseCommandLine(const QString& text)
{
    TCommandLine cl;
    cl.Batch = text.contains(QLatin1String("-b"));
    cl.SkipNotice = text.contains(QLatin1String("-m"));
    if (!cl.Batch) {
        for (const QString& item : SplitCommaText(text)) {
            const QString trimmed = item.trimmed();
            if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('-'))) {
                cl.OpenPath = trimmed;
                break;
            }
        }
        return cl;
    }

    QString batchItem, projectItem;
    for (const QString& item : SplitCommaText(text)) {
        if (item.contains(QLatin1String("-b")))
            batchItem = item.trimmed();
        else if (item.contains(QLatin1String("-p")))
            projectItem = item.trimmed();
    }
    if (batchItem.size() >= 2) {
        bool ok = false;
        const int index = batchItem.mid(2).toInt(&ok);
        cl.BatchIndex = ok ? index : -1;
    }
    if (projectItem.size() >= 2)
        cl.ProjectPath = projectItem.mid(2);
    return cl;
}

QString JoinArguments(const QStringList& arguments)
{
    return JoinCommaText(arguments);
}

} // namespace qy

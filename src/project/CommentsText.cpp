/*
 * Builds the heading and the dated stamp of a comments text from their arguments alone, and looks
 * the user's name up in the process environment.
 */
#include "CommentsText.h"

#include <QProcessEnvironment>

namespace qy {

QString CommentsHeading(const QString& comments, const QString& objectName)
{
    return (comments.trimmed().isEmpty() ? QStringLiteral("Add Comments to ")
                                         : QStringLiteral("Modify Comments from ")) +
           objectName;
}

QString StampComments(const QString& comments, const QString& userName, const QDate& today)
{
    const QString date = today.toString(QStringLiteral("dd/MM/yyyy"));
    // The date is searched for in the whole text, so a day typed by hand also prevents the stamp.
    if (comments.contains(date))
        return comments;
    const QString user = userName.trimmed().isEmpty() ? QStringLiteral("Anonomyous") : userName;
    return user + QLatin1Char(' ') + date + QStringLiteral(":\n") + comments;
}

QString CurrentUserName()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The first variable that is not blank after trimming wins.
    for (const char* key : {"USER", "USERNAME", "LOGNAME"}) {
        const QString name = environment.value(QLatin1String(key)).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return {};
}

} // namespace qy

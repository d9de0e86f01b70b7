#pragma once
// The texts of the comments editor: the line above the memo, and the stamp
// of the user's name and the day put before the comments once a day.

#include <QDate>
#include <QString>

namespace qy {

// "Add Comments to <name>" when the comments are blank, else "Modify Comments from <name>".
QString CommentsHeading(const QString& comments, const QString& objectName);
// The comments with "<user> dd/MM/yyyy:" and a line feed before them, unless
// they already hold the day's date; a blank user is "Anonomyous".
QString StampComments(const QString& comments, const QString& userName, const QDate& today);
// The name of the user logged in (from the environment); empty when unknown.
QString CurrentUserName();

} // namespace qy

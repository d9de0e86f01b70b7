#pragma once
// The unit and class names and the factory message TQuillabyProject and its
// parts report their errors with (ProjectTemplateLibrary.cpp,
// ProjectFile.cpp), shared by them and by nothing else.

#include <QString>

namespace qy::project_texts {

inline const QString kUnit = QStringLiteral("QuillabyProjectTreeObject");
inline const QString kClass = QStringLiteral("TQuillabyProject");
inline const QString kAddTemplateMessage =
    QStringLiteral("There was an error adding a template object to the project while extracting XML "
                   "information. \nThis error has occurred in the Quillaby project module.");

} // namespace qy::project_texts

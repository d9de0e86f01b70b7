/*
 * Registers one object as the process-wide handler of four URL schemes until its destruction.
 */
#include "UrlRecorder.h"

#include <QDesktopServices>

namespace qy::test {

namespace {
const char* const kSchemes[] = {"file", "http", "https", "mailto"};
}

TUrlRecorder::TUrlRecorder()
{
    // Qt invokes the handler by name at run time, so Open must stay a slot and match this string.
    for (const char* scheme : kSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
}

TUrlRecorder::~TUrlRecorder()
{
    for (const char* scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void TUrlRecorder::Open(const QUrl& url)
{
    urls.push_back(url);
}

} // namespace qy::test

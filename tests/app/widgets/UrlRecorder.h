#pragma once
// A stand-in for the desktop's programs: while it lives, every address the
// program hands the desktop (QDesktopServices::openUrl) for a file or a web
// page is recorded here instead of opened. (Without it, the offscreen
// platform opens nothing: openUrl answers false.)

#include <QObject>
#include <QUrl>
#include <vector>

namespace qy::test {

class TUrlRecorder : public QObject
{
    Q_OBJECT
public:
    TUrlRecorder();
    ~TUrlRecorder() override;

    std::vector<QUrl> urls;

public slots:
    void Open(const QUrl& url);
};

} // namespace qy::test

#pragma once
// The windowed program's application object: a QApplication that hands
// every event on with the processor's vector registers in their clean state.
//
// Library code on the main thread (Qt's seeded string hash behind every
// QHash of strings and every QSettings, the system's wide string routines)
// leaves the upper halves of the vector registers marked in use. On some
// x86 processors each later switch between our code and the maths
// library's wide code (exp, log, pow, sin) then costs hundreds of cycles,
// and the charts, statistics and painting that a click or a finished run
// starts pay it on every call. Every mouse, key, paint and timer event and
// every queued call of the main thread passes through notify(), which
// clears the state first (one instruction; the processor is asked once).
// Values held by the program are not touched.
//
// The window's test programs and the benchmarks of its pages run under
// this class too, so that they run as the program does.

#include <QApplication>

namespace qy {

class TProgramApplication : public QApplication
{
    Q_OBJECT

public:
    TProgramApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace qy

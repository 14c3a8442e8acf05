// Sound: QApplication::beep (nothing without a GUI application).
#include "platform/ui/Sound.h"

#include <QApplication>

namespace qk {

void Sound::Beep()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

} // namespace qk

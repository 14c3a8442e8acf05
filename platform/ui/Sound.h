// Sound: the system's warning sound.
#pragma once

namespace qk {

class Sound {
public:
    static void Beep();
};

} // namespace qk

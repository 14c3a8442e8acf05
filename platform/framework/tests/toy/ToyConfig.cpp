// ToyConfig: the record of the toy settings.
#include "ToyConfig.h"

#include "ToyIds.h"

#include "platform/tools/QkStream.h"

namespace toy {

ToyConfig::ToyConfig() : ZfxConfigItem(TOY_CONFIG_ID) {}

// Reads into locals so the members change only on a full version-1 record. A stream error is
// returned as its code, another version gives 1, success gives 0.
int ToyConfig::Load(qk::QkStream& stream)
{
    uint16_t version = 0;
    int32_t lvl = 0;
    qk::String lbl;
    stream >> version >> lvl >> lbl;
    if (stream.GetError() != qk::ERRCODE_NONE)
        return int(stream.GetError());
    if (version != 1)
        return 1;
    level = lvl;
    label = lbl;
    return 0;
}

int ToyConfig::Store(qk::QkStream& stream)
{
    stream << uint16_t(1) << level << label;
    return int(stream.GetError());
}

void ToyConfig::UseDefault()
{
    level = DEFAULT_LEVEL;
    label = qk::String("toy");
    // The fields are set before the base class is told to use defaults.
    ZfxConfigItem::UseDefault();
}

} // namespace toy

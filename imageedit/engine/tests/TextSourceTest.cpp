// The engine's progress texts come from the module's resource file.
#include "imageedit/engine/tests/ZimTestSupport.h"

#include "imageedit/engine/ZimTextSource.h"

#include <gtest/gtest.h>

using namespace zim;
using namespace zimtest;

TEST(TextSource, DefaultSourceReadsTheModuleResourceFile)
{
    // Passing nullptr selects the default source, which must give text for each id from 30046
    // through 30071 and none for 12.
    ZimTextSource::SetActive(nullptr);
    for (uint16_t id = 30046; id <= 30071; ++id)
        EXPECT_FALSE(ZimTextSource::Active().GetString(id).empty()) << id;
    EXPECT_TRUE(ZimTextSource::Active().GetString(12).empty());

    auto img = MakeImage(Uniform(2, 2, Grey(1)));
    RecordingFrame frame;
    ASSERT_TRUE(img->Invert(&frame));
    // The first progress indicator made by Invert must carry this text.
    EXPECT_EQ(frame.logs[0].text, "Inverting colours");
}

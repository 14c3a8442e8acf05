// Hints and listeners, posted hints, progress in the status bar, the colour
// table's palette file and field unit conversion.
#include "ToyFixture.h"

#include "platform/framework/FieldUnit.h"
#include "platform/framework/QkxColorTable.h"
#include "platform/framework/ZfxBroadcaster.h"
#include "platform/framework/ZfxCancelManager.h"
#include "platform/framework/ZfxHint.h"
#include "platform/framework/ZfxHintPoster.h"
#include "platform/framework/ZfxListener.h"
#include "platform/framework/ZfxProgress.h"
#include "platform/framework/ZfxStatusBarManager.h"

namespace toy::test {
namespace {

using namespace qk;

// Records the id of every hint it is told of (0 for a hint that is not a ZfxSimpleHint). While
// being notified it can also stop listening itself, or make another recorder stop listening to the
// same broadcaster.
class Recorder : public ZfxListener {
public:
    void Notify(ZfxBroadcaster& bc, const ZfxHint& hint) override
    {
        const auto* simple = dynamic_cast<const ZfxSimpleHint*>(&hint);
        ids.push_back(simple ? simple->GetId() : 0);
        if (leaveOnNotify)
            EndListening(bc);
        // With both set, this removes `other` from the broadcaster in the middle of a broadcast.
        // The test uses it to take a listener out before its turn comes.
        if (other && stopOther)
            other->EndListening(bc);
    }
    std::vector<uint32_t> ids;
    bool leaveOnNotify = false;
    Recorder* other = nullptr;
    bool stopOther = false;
};

// a is notified first and removes b, and c removes itself. So 7 reaches a and c, b gets nothing,
// and only a is still listening. Destroying the broadcaster then sends ZFX_HINT_DYING to a and
// detaches it.
TEST(ZfxHints, ListenersMayLeaveDuringABroadcast)
{
    Recorder a, b, c;
    auto bc = std::make_unique<ZfxBroadcaster>();
    a.StartListening(*bc);
    // A second StartListening on the same broadcaster returns false and adds nothing.
    EXPECT_FALSE(a.StartListening(*bc)) << "once per broadcaster";
    b.StartListening(*bc);
    c.StartListening(*bc);
    a.other = &b;
    a.stopOther = true; // a removes b before b's turn
    c.leaveOnNotify = true;
    bc->Broadcast(ZfxSimpleHint(7));
    EXPECT_EQ(a.ids, std::vector<uint32_t>{7});
    EXPECT_TRUE(b.ids.empty());
    EXPECT_EQ(c.ids, std::vector<uint32_t>{7});
    // Three listeners minus b (removed by a) and c (left by itself) leaves 1.
    EXPECT_EQ(bc->GetListenerCount(), 1u);
    // The broadcaster is destroyed while a still listens. That is what produces the dying hint and
    // clears a's broadcaster count.
    bc.reset();
    EXPECT_EQ(a.ids, (std::vector<uint32_t>{7, ZFX_HINT_DYING}));
    EXPECT_EQ(a.GetBroadcasterCount(), 0u) << "the dead broadcaster let go";
}

class Events : public ToyFixture {};

TEST_F(Events, PostedHintsArriveLaterUnlessThePosterWent)
{
    std::vector<uint32_t> got;
    // The poster passes each hint to the link as void*, and the handler reads it back as a
    // ZfxSimpleHint.
    Link handler([&got](void* arg) {
        got.push_back(static_cast<const ZfxSimpleHint*>(arg)->GetId());
        return 0L;
    });
    std::shared_ptr<ZfxHintPoster> poster = ZfxHintPoster::Create(handler);
    // Post queues the hint and returns true. Nothing reaches the handler until RunPosted empties
    // the event queue, and then hints arrive in posting order.
    EXPECT_TRUE(poster->Post(std::make_unique<ZfxSimpleHint>(1)));
    EXPECT_TRUE(poster->Post(std::make_unique<ZfxSimpleHint>(2)));
    EXPECT_TRUE(got.empty());
    RunPosted();
    EXPECT_EQ(got, (std::vector<uint32_t>{1, 2}));
    // Hint 3 is still queued when the poster is destroyed. The test expects it to be dropped, so
    // `got` stays at two ids.
    poster->Post(std::make_unique<ZfxSimpleHint>(3));
    poster.reset();
    RunPosted();
    EXPECT_EQ(got.size(), 2u);
}

// Status bar that writes every progress call into `log` as text: "start <text> <range>", each
// state as a number, and "end". `on` answers IsProgressMode.
class BarRecorder : public ZfxStatusBarManager {
public:
    void ShowHelpText(const String&) override {}
    void StartProgressMode(const String& text, uint32_t range) override
    {
        log.push_back("start " + text + " " + std::to_string(range));
        on = true;
    }
    void SetProgressState(uint32_t state) override { log.push_back(std::to_string(state)); }
    void EndProgressMode() override
    {
        log.push_back("end");
        on = false;
    }
    [[nodiscard]] bool IsProgressMode() const override { return on; }
    std::vector<std::string> log;
    bool on = false;
};

// Expected log: the outer progress starts with range 10 and reports 0, then 4, then 99 clamped to
// 10, then ends. Nothing from the inner "Picture" progress appears, because only the outermost is
// shown.
TEST_F(Events, OnlyTheOutermostProgressShows)
{
    BarRecorder bar;
    // `bar` is a local, so it is unregistered again at the end of the test.
    app->SetStatusBarManager(&bar);
    ToyDocShell* doc = NewDoc();
    {
        ZfxProgress outer(doc, String("Saving"), 10);
        // GetProgress answers the innermost live progress. When `inner` leaves scope, `outer`
        // becomes current again.
        EXPECT_EQ(doc->GetProgress(), &outer);
        outer.SetState(4);
        {
            ZfxProgress inner(doc, String("Picture"), 100);
            inner.SetState(50);
            EXPECT_FALSE(inner.IsShown());
            EXPECT_EQ(doc->GetProgress(), &inner);
        }
        EXPECT_EQ(doc->GetProgress(), &outer);
        outer.SetState(99); // beyond the range
        // A state past the range is clamped to the range, 10.
        EXPECT_EQ(outer.GetState(), 10u);
    }
    EXPECT_EQ(doc->GetProgress(), nullptr);
    EXPECT_EQ(bar.log, (std::vector<std::string>{"start Saving 10", "0", "4", "10", "end"}));
    app->SetStatusBarManager(nullptr);
}

TEST(QkxColorTables, PaletteFileAndBuiltInTable)
{
    qk::test::TempDir dir;
    // The directory holds no palette file yet, so the table falls back to the built-in colours.
    const QkxColorTable builtin(dir.Path());
    EXPECT_FALSE(builtin.IsFromFile());
    EXPECT_GE(builtin.Count(), 16u);
    EXPECT_EQ(builtin.Get(0)->name, "Black");

    // Palette text: the header with CRLF, the Name, Columns and '#' lines carry no colour. "R G B
    // name" lines are separated by spaces or a tab. "256 …" (out of range) and "12 12" (two
    // numbers) are skipped. "0 0 0" has no name. That leaves Red, Sky blue and an unnamed black.
    dir.Write(QkxColorTable::FILE_NAME, "GIMP Palette\r\nName: Test\r\nColumns: 4\n#\n"
                                        "255   0   0\tRed\n  0 128 255 Sky blue\n"
                                        "256 0 0 Too bright\n12 12\n0 0 0\n");
    const QkxColorTable file(dir.Path());
    ASSERT_TRUE(file.IsFromFile());
    ASSERT_EQ(file.Count(), 3u) << "damaged lines are skipped";
    EXPECT_EQ(file.Get(1)->name, "Sky blue");
    EXPECT_EQ(file.Get(1)->color, Color(0, 128, 255));
    EXPECT_EQ(file.Get(2)->name, "");
    // Lookup by name ignores case: "RED" finds "Red" at index 0.
    EXPECT_EQ(file.GetIndex("RED"), 0);
    EXPECT_EQ(file.GetIndex(Color(0, 0, 0)), 2);

    // What it writes, it reads back the same.
    QkxColorTable again;
    ASSERT_TRUE(again.Read(file.Write()));
    ASSERT_EQ(again.Count(), file.Count());
    EXPECT_EQ(again.Get(1)->color, file.Get(1)->color);
    // Text without the palette header is refused, and the entries read before stay, still 3.
    EXPECT_FALSE(again.Read("JASC-PAL\n0100\n")) << "not a palette: unchanged";
    EXPECT_EQ(again.Count(), 3u);
}

TEST(FieldUnits, LengthsConvertOthersStay)
{
    struct Case {
        int64_t value;
        FieldUnit from, to;
        int64_t expected;
    };
    // With one decimal digit, 254 mm is 25.4 mm, which is 1.0 inch, stored as 10. -15 mm becomes
    // -1.5 cm, which rounds half away from zero to -2. Percent and custom values pass through
    // unchanged whatever the target unit.
    const Case cases[] = {
        {254, FieldUnit::MM, FieldUnit::INCH, 10},      // 25.4 mm = 1.0" (one digit)
        {1000, FieldUnit::MM_100TH, FieldUnit::MM, 10}, // 10 mm
        {72, FieldUnit::POINT, FieldUnit::TWIP, 1440},  {3, FieldUnit::CM, FieldUnit::MM, 30},
        {-15, FieldUnit::MM, FieldUnit::CM, -2}, // half away from zero
        {50, FieldUnit::PERCENT, FieldUnit::MM, 50},    {7, FieldUnit::CUSTOM, FieldUnit::CM, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertFieldValue(c.value, 1, c.from, c.to), c.expected) << c.value;
    // The inch is shown as a double quote; a custom unit has no text.
    EXPECT_EQ(GetFieldUnitText(FieldUnit::INCH), "\"");
    EXPECT_TRUE(GetFieldUnitText(FieldUnit::CUSTOM).empty());
}

// Operations offered for cancelling while they run: listed oldest first,
// every change told to listeners, one cancel reaching each; a manager gone
// first leaves its cancellables working.
TEST(CancelManager, ListsCancelsAndForgets)
{
    // Held by pointer so the manager can be destroyed before cancellables still registered with
    // it.
    auto manager = std::make_unique<ZfxCancelManager>();
    Recorder host;
    // The host recorder counts the manager's change hints.
    host.StartListening(*manager);
    EXPECT_FALSE(manager->CanCancel());
    {
        ZfxCancellable first(manager.get(), "TX!");
        auto second = std::make_unique<ZfxCancellable>(manager.get(), "other");
        ASSERT_EQ(manager->GetCancellableCount(), 2);
        EXPECT_EQ(manager->GetCancellable(0)->GetTitle(), "TX!");
        // An index past the end gives null.
        EXPECT_EQ(manager->GetCancellable(2), nullptr);
        EXPECT_FALSE(first.IsCancelled());
        // One Cancel marks every registered cancellable.
        manager->Cancel();
        EXPECT_TRUE(first.IsCancelled());
        EXPECT_TRUE(second->IsCancelled());
        // Destroying a cancellable removes it from the manager's list.
        second.reset();
        EXPECT_EQ(manager->GetCancellableCount(), 1);
        EXPECT_EQ(manager->GetCancellable(0), &first);
    }
    EXPECT_FALSE(manager->CanCancel());
    // Exactly four ZFX_HINT_CANCELLABLECHANGED hints are expected for all the changes in the block
    // above.
    EXPECT_EQ(host.ids, std::vector<uint32_t>(4, ZFX_HINT_CANCELLABLECHANGED));

    // `orphan` outlives its manager and must drop the pointer. `unmanaged` never had one.
    ZfxCancellable orphan(manager.get(), "TX!");
    ZfxCancellable unmanaged(nullptr, "TX!");
    manager.reset();
    EXPECT_EQ(orphan.GetManager(), nullptr);
    orphan.Cancel();
    EXPECT_TRUE(orphan.IsCancelled());
    // Cancelling `orphan` on its own does not reach `unmanaged`.
    EXPECT_FALSE(unmanaged.IsCancelled());
}

} // namespace
} // namespace toy::test

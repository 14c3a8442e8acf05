// Undo, redo and repeat: through the document's framework slots on the toy
// document (comments as states, repeat on the registered target), and the
// manager's own rules (depth, merging, actions that clear the manager while
// they run).
#include "ToyFixture.h"

#include "platform/framework/ZfxStringItem.h"
#include "platform/framework/ZfxUndoManager.h"

namespace toy::test {
namespace {

using namespace qk;

class Undo : public ToyFixture {};

String StateText(ZfxDispatcher& d, uint16_t slot)
{
    std::unique_ptr<ZfxPoolItem> item;
    if (d.QueryState(slot, &item) != ZFX_ITEM_SET)
        return String("<disabled>");
    return ZfxItemCast<ZfxStringItem>(item.get())->GetValue();
}

TEST_F(Undo, UndoRedoRepeatThroughTheSlots)
{
    ToyDocShell* doc = NewDoc();
    EXPECT_EQ(StateText(Dispatcher(), ZFX_SID_UNDO), "<disabled>");
    String error;
    ASSERT_TRUE(Dispatcher().ExecuteMacro(".SetText Text=a; .AppendText Text=b", &error)) << error;
    EXPECT_EQ(doc->GetText(), "ab");
    EXPECT_EQ(StateText(Dispatcher(), ZFX_SID_UNDO), "Append text") << "comment from resources";
    EXPECT_EQ(StateText(Dispatcher(), ZFX_SID_REDO), "<disabled>");
    EXPECT_EQ(StateText(Dispatcher(), ZFX_SID_REPEAT), "Append text");

    ASSERT_TRUE(Dispatcher().ExecuteMacro(".Undo", &error)) << error;
    EXPECT_EQ(doc->GetText(), "a");
    EXPECT_EQ(StateText(Dispatcher(), ZFX_SID_REDO), "Append text");
    ASSERT_TRUE(Dispatcher().ExecuteMacro(".Undo; .Redo; .Redo", &error)) << error;
    EXPECT_EQ(doc->GetText(), "ab");
    EXPECT_FALSE(Dispatcher().ExecuteMacro(".Redo")) << "nothing left to redo";

    // Repeat runs the last command again on the target, as a new step.
    ASSERT_TRUE(Dispatcher().ExecuteMacro(".Repeat; .Repeat", &error)) << error;
    EXPECT_EQ(doc->GetText(), "abbb");
    ZfxUndoManager& undo = *doc->GetUndoManager();
    EXPECT_EQ(undo.GetUndoActionCount(), 4);
    ASSERT_TRUE(Dispatcher().ExecuteMacro(".Undo; .Undo; .Undo", &error)) << error;
    EXPECT_EQ(doc->GetText(), "a");

    // Clearing is not repeatable.
    ASSERT_TRUE(Dispatcher().ExecuteMacro(".ClearText", &error)) << error;
    EXPECT_EQ(StateText(Dispatcher(), ZFX_SID_REPEAT), "<disabled>");
}

// An action that records what ran and may clear its manager on the way.
class Step : public ZfxUndoAction {
public:
    Step(std::vector<String>& log, String name, ZfxUndoManager* clearOnUndo = nullptr)
        : m_log(log), m_name(std::move(name)), m_clear(clearOnUndo)
    {
    }
    void Undo() override
    {
        m_log.push_back("undo " + m_name);
        if (m_clear)
            m_clear->Clear();
    }
    void Redo() override { m_log.push_back("redo " + m_name); }
    bool CanRepeat(ZfxRepeatTarget&) const override { return true; }
    void Repeat(ZfxRepeatTarget&) override
    {
        m_log.push_back("repeat " + m_name);
        if (m_clear) {
            m_clear->Clear();
            m_clear->AddUndoAction(std::make_unique<Step>(m_log, m_name + "'"));
        }
    }
    bool Merge(ZfxUndoAction& next) override
    {
        auto* step = dynamic_cast<Step*>(&next);
        if (!step || step->m_name.front() != '+')
            return false;
        m_name += step->m_name;
        return true;
    }
    [[nodiscard]] String GetComment() const override { return m_name; }

private:
    std::vector<String>& m_log;
    String m_name;
    ZfxUndoManager* m_clear;
};

TEST(ZfxUndoManagerRules, DepthMergeAndActionsThatClearTheManager)
{
    std::vector<String> log;
    ZfxUndoManager undo(2);
    undo.AddUndoAction(std::make_unique<Step>(log, String("a")));
    undo.AddUndoAction(std::make_unique<Step>(log, String("b")));
    undo.AddUndoAction(std::make_unique<Step>(log, String("c")));
    EXPECT_EQ(undo.GetUndoActionCount(), 2) << "the oldest is dropped";
    EXPECT_EQ(undo.GetUndoActionComment(1), "b");
    undo.AddUndoAction(std::make_unique<Step>(log, String("+d")), true);
    EXPECT_EQ(undo.GetUndoActionComment(), "c+d");
    EXPECT_TRUE(undo.Undo(5));
    EXPECT_EQ(undo.GetRedoActionCount(), 2);
    undo.AddUndoAction(std::make_unique<Step>(log, String("e")));
    EXPECT_EQ(undo.GetRedoActionCount(), 0) << "a new step clears the redo list";

    // An action that clears its manager while it runs survives the run.
    undo.Clear();
    undo.AddUndoAction(std::make_unique<Step>(log, String("x"), &undo));
    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(log.back(), "undo x");
    EXPECT_EQ(undo.GetRedoActionCount(), 1);
    EXPECT_TRUE(undo.Redo());

    // Repeat that replaces the step: the old one is gone, the new one stays.
    undo.Clear();
    undo.AddUndoAction(std::make_unique<Step>(log, String("r"), &undo));
    ZfxRepeatTarget target;
    EXPECT_TRUE(undo.Repeat(target, 2));
    EXPECT_EQ(log.back(), "repeat r");
    EXPECT_EQ(undo.GetUndoActionCount(), 1);
    EXPECT_EQ(undo.GetUndoActionComment(), "r'");
    EXPECT_FALSE(undo.Repeat()) << "no registered target";
}

} // namespace
} // namespace toy::test

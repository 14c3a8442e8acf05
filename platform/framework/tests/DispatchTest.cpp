// The dispatcher and the bindings, driven through the toy module: loading by
// placeholder, synchronous and posted calls, states and disabling, the shell
// stack, macros by name (run and recorded), and state delivery to bound
// controls with one state call per ring.
#include "ToyFixture.h"

#include "platform/framework/ZfxBindings.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxControllerItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxInterface.h"
#include "platform/framework/ZfxSlotIds.h"
#include "platform/framework/ZfxStringItem.h"
#include "platform/framework/ZfxVoidItem.h"

#include <map>

namespace toy::test {
namespace {

using namespace qk;

// Drives the dispatcher, the macro reader and recorder, and the bindings through the fixture's toy
// module and its documents. Each test checks what becomes visible through the shell stack, the
// module's hello log, document text, posted-call counts and the states that spy controllers
// receive. The posted work queued by asynchronous calls and by binding updates runs only when
// RunPosted is called, so the tests compare values before and after that call. The last test
// builds interface records by hand to check how slots sharing a state function are linked into
// rings.
class Dispatch : public ToyFixture {};

TEST_F(Dispatch, ModuleReplacesOnlyAPlaceholder)
{
    // Init returns null because the fixture has already replaced the placeholder with a real
    // module.
    EXPECT_EQ(ToyModule::Init(), nullptr) << "a real module is there already";
    EXPECT_EQ(app->GetInterface(TOY_INTERFACE_MODULE)->GetModule(), module);
    EXPECT_NE(app->GetInterface(TOY_INTERFACE_DOCSHELL), nullptr);
    ASSERT_EQ(app->GetModules().size(), 1u);

    ToyModule::DeInit();
    EXPECT_EQ(app->GetInterface(TOY_INTERFACE_MODULE), nullptr) << "interfaces leave with it";
    EXPECT_TRUE(app->GetModules().empty());
    EXPECT_EQ(ToyModule::Init(), nullptr) << "no placeholder, nothing done";
    EXPECT_EQ(GetAppData(TOY_APPDATA_SLOT), nullptr);
    // A fresh placeholder in the app data slot is what lets the next Init create the module, so
    // module points at a live module again.
    SetAppData(TOY_APPDATA_SLOT, new ZfxModule(nullptr, true, nullptr));
    module = ToyModule::Init();
    EXPECT_NE(module, nullptr);
}

TEST_F(Dispatch, SynchronousCallsStatesAndTheShellStack)
{
    // Without a document the module's slots are reached, the document's not.
    EXPECT_FALSE(Dispatcher().Execute(SID_TOY_HELLO)) << "the module is not on the stack yet";
    // The new document sits above the module: shell 0 is the document and shell 1 is the module.
    ToyDocShell* doc = NewDoc();
    ASSERT_EQ(Dispatcher().GetShell(0), doc);
    ASSERT_EQ(Dispatcher().GetShell(1), module);
    EXPECT_TRUE(Dispatcher().Execute(SID_TOY_HELLO));
    EXPECT_EQ(module->helloLog, std::vector<int>{1});

    // Execute refuses a slot whose state reports it disabled, and QueryState gives
    // ZFX_ITEM_DISABLED both for that slot and for an id that no shell on the stack serves.
    EXPECT_FALSE(Dispatcher().Execute(SID_TOY_LOCKED)) << "its state disables it";
    EXPECT_EQ(Dispatcher().QueryState(SID_TOY_LOCKED), ZFX_ITEM_DISABLED);
    EXPECT_FALSE(Dispatcher().Execute(6999)) << "no shell serves it";
    EXPECT_EQ(Dispatcher().QueryState(6999), ZFX_ITEM_DISABLED);

    std::unique_ptr<ZfxPoolItem> item;
    // QueryState also fills item with the slot's value; the toggle starts false and one Execute
    // flips it.
    EXPECT_EQ(Dispatcher().QueryState(SID_TOY_TOGGLE, &item), ZFX_ITEM_SET);
    ASSERT_NE(ZfxItemCast<ZfxBoolItem>(item.get()), nullptr);
    EXPECT_FALSE(ZfxItemCast<ZfxBoolItem>(item.get())->GetValue());
    EXPECT_TRUE(Dispatcher().Execute(SID_TOY_TOGGLE));
    Dispatcher().QueryState(SID_TOY_TOGGLE, &item);
    EXPECT_TRUE(ZfxItemCast<ZfxBoolItem>(item.get())->GetValue());

    EXPECT_EQ(Dispatcher().QueryState(SID_TOY_CLEARTEXT), ZFX_ITEM_DISABLED) << "empty text";
    EXPECT_EQ(Dispatcher().QueryState(SID_TOY_HELLO), ZFX_ITEM_DEFAULT);
    const ZfxStringItem text(SID_TOY_SETTEXT, String("abc"));
    // Arguments go in as a list of item pointers keyed by the slot id.
    EXPECT_TRUE(Dispatcher().Execute(SID_TOY_SETTEXT, ZFX_CALLMODE_API, {&text}));
    EXPECT_EQ(doc->GetText(), "abc");
    Dispatcher().QueryState(SID_TOY_TEXTLENGTH, &item);
    EXPECT_EQ(ZfxItemCast<ZfxInt32Item>(item.get())->GetValue(), 3);
    EXPECT_TRUE(Dispatcher().Execute(SID_TOY_CLEARTEXT));
    EXPECT_EQ(doc->GetText(), "");

    // A closed document leaves the stack (it is destroyed from the loop).
    EXPECT_TRUE(Dispatcher().Execute(ZFX_SID_CLOSEDOC));
    // Shell 0 is already the application, but the document stays in the documents list until
    // RunPosted runs its destruction.
    EXPECT_EQ(Dispatcher().GetShell(0), app.get());
    RunPosted();
    EXPECT_TRUE(app->GetDocuments().empty());
}

TEST_F(Dispatch, AsynchronousCallsRunAfterTheHandler)
{
    ToyDocShell* doc = NewDoc();
    // .ToyAsync posts .ToyHello and then logs 0: the 0 must come first.
    EXPECT_TRUE(Dispatcher().Execute(SID_TOY_ASYNC));
    EXPECT_EQ(module->helloLog, std::vector<int>{0});
    EXPECT_EQ(Dispatcher().GetPendingCount(), 1u);
    // An explicit asynchronous call only queues, so the log still holds the handler's single 0.
    EXPECT_TRUE(Dispatcher().Execute(SID_TOY_HELLO, ZFX_CALLMODE_ASYNCHRON));
    EXPECT_EQ(module->helloLog.size(), 1u);
    RunPosted();
    // Both posted hellos run only here, after the handler's 0.
    EXPECT_EQ(module->helloLog, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(Dispatcher().GetPendingCount(), 0u);

    // A posted call whose server went away by the time it runs does nothing;
    // one still pending when the application ends is dropped.
    EXPECT_TRUE(Dispatcher().Execute(SID_TOY_SETTEXT, ZFX_CALLMODE_ASYNCHRON));
    // With nothing active the document leaves the stack, so the posted SetText finds no server and
    // the text stays empty.
    app->Activate(nullptr);
    RunPosted();
    EXPECT_EQ(doc->GetText(), "");
    app->Activate(doc);
    EXPECT_TRUE(Dispatcher().Execute(SID_TOY_HELLO, ZFX_CALLMODE_ASYNCHRON));
    // The hello posted just before is still pending when StopApp ends the application. Running the
    // loop afterwards must not deliver it, and StartApp rebuilds the application for the fixture.
    StopApp();
    RunPosted();
    StartApp();
}

TEST_F(Dispatch, MacrosRunByNameAndStopAtTheFirstFailure)
{
    ToyDocShell* doc = NewDoc();
    String error;
    // The macro mixes a named argument and numeric ids, an escaped quote, an unquoted value, a '#'
    // comment running to the end of the line, a lower-case command name, and both ';' and newline
    // as separators.
    ASSERT_TRUE(Dispatcher().ExecuteMacro(
        ".SetText Text=\"hello \\\"world\\\"\"; .AppendText 6011=!  # comment\n"
        ".toylevel 6004=42\n.ToyAsync",
        &error))
        << error;
    EXPECT_EQ(doc->GetText(), "hello \"world\"!");
    EXPECT_EQ(module->GetConfig().level, 42);
    // .ToyAsync is the last statement, yet its posted hello has already run by the time
    // ExecuteMacro returns.
    EXPECT_EQ(module->helloLog, (std::vector<int>{0, 2})) << "posted work ran between statements";

    struct Case {
        const char* macro;
        const char* message;
    };
    // Each case pairs a failing macro with a fragment of the expected error. The last case checks
    // that execution stops at the disabled second statement after the first has run.
    const Case cases[] = {
        {".NoSuchCommand", "line 1: no active shell knows .NoSuchCommand"},
        {".ToyLevel 6004=abc", "cannot take the value abc"},
        {".ToyLevel Width=3", "has no argument Width"},
        {".SetText Text=\"open", "no closing quote"},
        {"SetText", "starts with a macro name"},
        {".ToyHello; .ToyLocked; .ToyHello", "line 1: .ToyLocked is disabled"},
    };
    for (const Case& c : cases) {
        const size_t before = module->helloLog.size();
        error.clear();
        EXPECT_FALSE(Dispatcher().ExecuteMacro(c.macro, &error)) << c.macro;
        EXPECT_NE(error.find(c.message), String::npos) << c.macro << " gave: " << error;
        // Only the three-statement case counts hellos: exactly one is added.
        if (String(c.macro).starts_with(".ToyHello;")) {
            EXPECT_EQ(module->helloLog.size(), before + 1)
                << "the first statement ran, the last not";
        }
    }
}

TEST_F(Dispatch, RecordedMacroReplaysOnAnotherDocument)
{
    ToyDocShell* first = NewDoc();
    Dispatcher().StartRecording();
    // The text contains a semicolon, a blank and quotes, so the recorder has to quote and escape
    // it for the value to parse back as one argument.
    const ZfxStringItem set(SID_TOY_SETTEXT, String("a; b \"c\""));
    Dispatcher().Execute(SID_TOY_SETTEXT, ZFX_CALLMODE_API, {&set});
    const ZfxStringItem append(SID_TOY_APPENDTEXT, String(" d"));
    Dispatcher().Execute(SID_TOY_APPENDTEXT, ZFX_CALLMODE_API, {&append});
    Dispatcher().Execute(SID_TOY_TOGGLE);
    Dispatcher().Execute(SID_TOY_LOCKED); // refused: not recorded
    const String macro = Dispatcher().StopRecording();
    // Recorded statements use the slot's macro name and numeric argument ids, one per line. The
    // refused SID_TOY_LOCKED call leaves no line.
    EXPECT_EQ(macro, ".SetText 6010=\"a; b \\\"c\\\"\"\n.AppendText 6011=\" d\"\n.ToyToggle\n");

    ToyDocShell* second = NewDoc();
    String error;
    ASSERT_TRUE(Dispatcher().ExecuteMacro(macro, &error)) << error;
    EXPECT_EQ(second->GetText(), first->GetText());
    // The toggle flag belongs to the module, so the replay flips it a second time, back to false.
    EXPECT_FALSE(module->toggled) << "toggled twice";
}

// Records what the bindings deliver.
class Spy : public ZfxControllerItem {
public:
    Spy(uint16_t slot, ZfxBindings& b) : ZfxControllerItem(slot, b) {}
    void StateChanged(uint16_t slot, uint16_t state, const ZfxPoolItem* item) override
    {
        ++calls;
        lastState = state;
        // The item is cloned so the spy keeps its own copy once the call returns.
        lastItem = item ? item->Clone() : nullptr;
        // Each spy is bound to one slot, so every delivery must carry that spy's own id.
        EXPECT_EQ(slot, GetId());
    }
    int calls = 0;
    uint16_t lastState = 0;
    std::unique_ptr<ZfxPoolItem> lastItem;
};

TEST_F(Dispatch, BindingsAskEachRingOnceAndDeliverStates)
{
    NewDoc();
    ZfxBindings& bindings = app->GetBindings();
    std::map<uint16_t, std::unique_ptr<Spy>> spies;
    // 6999 has no server and must be delivered as disabled.
    for (uint16_t id : {SID_TOY_HELLO, SID_TOY_TOGGLE, SID_TOY_LEVEL, SID_TOY_LOCKED,
                        SID_TOY_CLEARTEXT, SID_TOY_TEXTLENGTH, uint16_t(6999)})
        spies[id] = std::make_unique<Spy>(id, bindings);
    // Counting from here isolates the state calls made by the update that RunPosted runs.
    const uint64_t before = bindings.GetStateCallCount();
    RunPosted();
    // Two rings are asked: the module's and the document's.
    EXPECT_EQ(bindings.GetStateCallCount() - before, 2u);
    EXPECT_EQ(spies[SID_TOY_HELLO]->lastState, ZFX_ITEM_DEFAULT);
    EXPECT_EQ(spies[SID_TOY_TOGGLE]->lastState, ZFX_ITEM_SET);
    EXPECT_EQ(ZfxItemCast<ZfxInt32Item>(spies[SID_TOY_LEVEL]->lastItem.get())->GetValue(),
              ToyConfig::DEFAULT_LEVEL);
    EXPECT_EQ(spies[SID_TOY_LOCKED]->lastState, ZFX_ITEM_DISABLED);
    EXPECT_EQ(spies[SID_TOY_CLEARTEXT]->lastState, ZFX_ITEM_DISABLED);
    EXPECT_EQ(spies[6999]->lastState, ZFX_ITEM_DISABLED) << "no server";

    // An execution invalidates what it changed; only that is asked again.
    const int levelCalls = spies[SID_TOY_LEVEL]->calls;
    Dispatcher().Execute(SID_TOY_TOGGLE);
    // Execute only marks the toggle dirty; the new state arrives when RunPosted runs the update.
    EXPECT_TRUE(bindings.IsDirty(SID_TOY_TOGGLE));
    RunPosted();
    EXPECT_TRUE(ZfxItemCast<ZfxBoolItem>(spies[SID_TOY_TOGGLE]->lastItem.get())->GetValue());
    EXPECT_EQ(spies[SID_TOY_LEVEL]->calls, levelCalls);

    // When the document goes, its slots become disabled.
    app->Activate(nullptr);
    RunPosted();
    EXPECT_EQ(spies[SID_TOY_TEXTLENGTH]->lastState, ZFX_ITEM_DISABLED);
    // Hello is a module slot, yet it is disabled too: with no active document the module is not on
    // the shell stack either.
    EXPECT_EQ(spies[SID_TOY_HELLO]->lastState, ZFX_ITEM_DISABLED);
}

TEST(ZfxInterfaceRecords, RingsAndLookupThroughParents)
{
    // Slots that share a state function are linked through pNextSlot into one ring per function.
    auto state = [](ZfxShell*, ZfxItemSet&) {};
    auto other = [](ZfxShell*, ZfxItemSet&) {};
    ZfxSlot parentSlots[] = {{10, 0, 0, 0, 0xFFFF, 0, nullptr, nullptr, &ZfxVoidItem::TYPE, ".Ten",
                              ".Ten", nullptr, nullptr, nullptr, 0, 0}};
    ZfxSlot records[] = {
        {1, 0, 0, 0, 0xFFFF, 0, nullptr, state, nullptr, ".One", ".One", nullptr, nullptr, nullptr,
         0, 0},
        {2, 0, 0, 0, 0xFFFF, 0, nullptr, other, nullptr, ".Two", ".Two", nullptr, nullptr, nullptr,
         0, 0},
        {3, 0, 0, 0, 0xFFFF, 0, nullptr, state, nullptr, nullptr, nullptr, nullptr, nullptr,
         nullptr, 0, 0},
    };
    const ZfxTypeLibRecord lib{"", "", 1, 0, ""};
    ZfxInterface parent(nullptr, "Parent", ResId(0), 50, nullptr, lib, parentSlots, 1);
    ZfxInterface iface(nullptr, "Child", ResId(0), 51, &parent, lib, records, 3);
    // Building the interface links the two records that use state into a ring, and the record that
    // uses other points at itself.
    EXPECT_EQ(records[0].pNextSlot, &records[2]);
    EXPECT_EQ(records[2].pNextSlot, &records[0]);
    EXPECT_EQ(records[1].pNextSlot, &records[1]) << "a ring of one";
    EXPECT_TRUE(iface.CheckRings());
    // Lookups by id and by name fall through to the parent. Name lookup ignores case and accepts a
    // name without the leading dot, and an empty name finds nothing. ContainsSlot looks only at
    // the interface's own records, so it is false for 10.
    EXPECT_EQ(iface.GetSlot(10), &parentSlots[0]);
    EXPECT_EQ(iface.GetSlot(std::string_view("ten")), &parentSlots[0]);
    EXPECT_EQ(iface.GetSlot(std::string_view(".TWO")), &records[1]);
    EXPECT_EQ(iface.GetSlot(std::string_view("")), nullptr);
    EXPECT_FALSE(iface.ContainsSlot(10));

    // CheckRings fails when a record links into another state function's ring, and also when the
    // link is null.
    records[2].pNextSlot = &records[1]; // leaves the ring of its state function
    EXPECT_FALSE(iface.CheckRings());
    records[2].pNextSlot = nullptr;
    EXPECT_FALSE(iface.CheckRings());
}

} // namespace
} // namespace toy::test

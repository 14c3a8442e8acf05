// Dialogs from resources, modal runs answered by the interaction sink,
// message boxes.
#include "platform/ui/Dialog.h"
#include "platform/resources/ResMgr.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FixedText.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PushButton.h"

#include <QFontMetricsF>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace qk;

namespace {

// Answers every interaction at once through scripted callbacks.
class ScriptedSink : public InteractionSink {
public:
    // Stands in for the user inside ExecuteDialog; when it is unset, every dialog answers
    // RET_CANCEL.
    std::function<short(Dialog&)> onDialog;
    // Holds the text of each executed message box in call order, so a box that is built but never
    // executed leaves no entry.
    std::vector<String> messages;
    // The value -1 makes the box answer with its own default result instead of a fixed one.
    short messAnswer = RET_OK;
    bool sawModalMode = false;
    short ExecuteDialog(Dialog& d) override
    {
        // Recorded during the call so the test can check that Execute enters modal mode before the
        // sink is asked and leaves it afterwards.
        sawModalMode = Application::IsInModalMode();
        return onDialog ? onDialog(d) : RET_CANCEL;
    }
    short ExecuteMessBox(MessBox& b) override
    {
        messages.push_back(b.GetMessText());
        return messAnswer == -1 ? b.GetDefaultResult() : messAnswer;
    }
    bool ExecuteFileDialog(FileDialog& f) override
    {
        // Always picks the same path and the last filter added, so the test can expect "All".
        f.SetPath(String("/tmp/chosen.qkh"));
        f.SetCurFilter(f.GetFilters().back().name);
        return true;
    }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The resource files are looked up relative to the working directory; the third argument
        // overwrites any value already set.
        setenv("QK_RES_PATH", "tests/data", 1); // tests run in the component folder
        mgr = ResMgr::CreateResMgr("uitest", 1033, &err);
        ASSERT_TRUE(mgr) << err;
        auto s = std::make_unique<ScriptedSink>();
        // InteractionSink owns the sink after Set, so this raw pointer stays valid only until
        // TearDown replaces the sink with null.
        sink = s.get();
        InteractionSink::Set(std::move(s));
    }
    // Clearing the sink frees the ScriptedSink, and the next test installs a fresh one with its
    // fields reset.
    void TearDown() override { InteractionSink::Set(nullptr); }
    String err;
    std::unique_ptr<ResMgr> mgr;
    ScriptedSink* sink = nullptr;
};

} // namespace

TEST_F(DialogTest, ControlsFromTheResourceSitAtTheirDialogUnitPlaces)
{
    ModalDialog dlg(nullptr, *mgr, 100);
    ASSERT_TRUE(dlg.IsValid()) << dlg.GetError();
    EXPECT_EQ(dlg.GetText(), "Find");
    auto* edit = dlg.GetControl<Edit>(2);
    ASSERT_NE(edit, nullptr);
    // GetControl returns null when the id exists but belongs to a control of another kind.
    EXPECT_EQ(dlg.GetControl<CheckBox>(2), nullptr); // wrong kind asked for

    // 4 x 8 dialog units are one average character of the 9 pt application
    // font (DejaVu Sans, 12 px at 96 dpi).
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    QFontMetricsF fm(font);
    // Average width = advance of the 52 letters / 52; the x of 70 units is then 70 / 4 average
    // characters, and the y of 6 units is 6 / 8 of a line height.
    const double charW =
        fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
    // The 0.51 tolerance allows each position to be rounded to a whole pixel.
    EXPECT_NEAR(double(edit->GetPosPixel().x), 70.0 * charW / 4.0, 0.51);
    EXPECT_NEAR(double(edit->GetPosPixel().y), 6.0 * fm.height() / 8.0, 0.51);
    EXPECT_NEAR(double(edit->GetSizePixel().width), 120.0 * charW / 4.0, 0.51);
    EXPECT_EQ(edit->GetSizePixel(), Dialog::DialogUnitsToPixel(Size(120, 12)));
    EXPECT_EQ(dlg.GetSizePixel(), Dialog::DialogUnitsToPixel(Size(200, 80)));

    auto* box = dlg.GetControl<CheckBox>(3);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(box->GetText(), "Whole words"); // the mnemonic mark is not text
    auto* list = dlg.GetControl<ListBox>(4);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetEntryCount(), 2);
    EXPECT_EQ(list->GetEntry(0), "apple"); // sorted
    EXPECT_TRUE(dlg.GetControl<OKButton>(1)->IsDefault());
}

TEST_F(DialogTest, ModalRunIsAnsweredByTheSinkWithoutBlocking)
{
    ModalDialog dlg(nullptr, *mgr, 100);
    ASSERT_TRUE(dlg.IsValid());
    // The handler does the user's work, and the OK press stores the result that the callback hands
    // back through Execute.
    sink->onDialog = [](Dialog& d) {
        d.GetControl<Edit>(2)->SetText(String("needle"));
        d.GetControl<OKButton>(1)->Press(); // ends the dialog with OK
        return d.GetResult();
    };
    EXPECT_FALSE(Application::IsInModalMode());
    EXPECT_EQ(dlg.Execute(), RET_OK);
    EXPECT_TRUE(sink->sawModalMode);
    EXPECT_FALSE(Application::IsInModalMode());
    EXPECT_EQ(dlg.GetControl<Edit>(2)->GetText(), "needle");

    sink->onDialog = [](Dialog& d) {
        d.GetControl<CancelButton>(5)->Press();
        return d.GetResult();
    };
    EXPECT_EQ(dlg.Execute(), RET_CANCEL);

    // A click handler replaces the OK button's own action.
    int clicks = 0;
    // With the handler in place the press no longer ends the dialog with OK; Execute returns 0, so
    // the earlier Cancel result does not carry over.
    dlg.GetControl<OKButton>(1)->SetClickHdl(Link([&](void*) {
        ++clicks;
        return 0L;
    }));
    sink->onDialog = [](Dialog& d) {
        d.GetControl<OKButton>(1)->Press();
        return d.GetResult();
    };
    EXPECT_EQ(dlg.Execute(), 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DialogTest, MissingOrMalformedResourceNamesFileAndId)
{
    // Id 999 is absent and id 101 is malformed; both errors must name the id and the file.
    for (uint32_t id : {999u, 101u}) {
        ModalDialog dlg(nullptr, *mgr, id);
        EXPECT_FALSE(dlg.IsValid());
        EXPECT_NE(dlg.GetError().find(std::to_string(id)), String::npos) << dlg.GetError();
        EXPECT_NE(dlg.GetError().find("uitest364en.json"), String::npos) << dlg.GetError();
        // An invalid dialog has no controls at all.
        EXPECT_EQ(dlg.GetControl(1), nullptr);
    }
}

TEST_F(DialogTest, MessageBoxesAndFileDialogGoThroughTheSink)
{
    ErrorBox err(nullptr, WB_OK | WB_DEF_OK, String("Cannot write /x"));
    EXPECT_EQ(err.Execute(), RET_OK);
    sink->messAnswer = -1; // press the default button
    QueryBox q(nullptr, WB_YES_NO | WB_DEF_NO, String("Replace?"));
    // WB_DEF_NO makes RET_NO the default answer.
    EXPECT_EQ(q.Execute(), RET_NO);
    QueryBox q2(nullptr, WB_YES_NO, String("Again?"));
    // With no default bit, a yes/no box defaults to RET_YES.
    EXPECT_EQ(q2.Execute(), RET_YES);
    // Built but not executed, so its text does not reach the sink's messages.
    EXPECT_EQ(MessBox(nullptr, 0, String("plain")).GetStyle() & WB_OK, WB_OK); // no buttons: OK
    EXPECT_EQ(sink->messages, (std::vector<String>{String("Cannot write /x"), String("Replace?"),
                                                   String("Again?")}));

    FileDialog fd(nullptr, WB_OPEN);
    fd.AddFilter(String("Help files"), String("*.qkh"), String("HlpH"));
    fd.AddFilter(String("All"), String("*"));
    ASSERT_TRUE(fd.Execute());
    EXPECT_EQ(fd.GetPath(), "/tmp/chosen.qkh");
    EXPECT_EQ(fd.GetCurFilter(), "All");
}

TEST_F(DialogTest, LabelMnemonicsPointAtTheNextControl)
{
    ModalDialog dlg(nullptr, *mgr, 100);
    ASSERT_TRUE(dlg.IsValid()) << dlg.GetError();
    // The first control of the layout is the label before the edit (id 2).
    QLabel* label = nullptr;
    // The label is found by its text because it has no id.
    for (QLabel* l : dlg.GetQWidget()->findChildren<QLabel*>())
        if (l->text().contains("Search"))
            label = l;
    ASSERT_NE(label, nullptr);
    // Qt holds the "&" form of the mnemonic, and its buddy is the edit that follows it in the
    // layout.
    EXPECT_EQ(label->text(), "&Search for");
    EXPECT_EQ(label->buddy(), dlg.GetControl(2)->GetQWidget());

    // Without a buddy the mnemonic is not shown; the text keeps it.
    FixedText loose(&dlg);
    loose.SetText(String("~Alone & more"));
    // The "~" mark is dropped both in Qt and in GetText, while the literal " & " passes through
    // unchanged.
    EXPECT_EQ(static_cast<QLabel*>(loose.GetQWidget())->text(), "Alone & more");
    EXPECT_EQ(loose.GetText(), "Alone & more");
}

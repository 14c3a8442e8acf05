// Binding the module into a host: what InitZimDll registers, the
// placeholder protocol, the class ids by format, the paste-as-new-document
// path and the module's end with documents still open.
#include "ZimFixture.h"

#include "imageedit/module/ZimObjectFactory.h"
#include "imageedit/module/ZimResId.h"

#include "platform/framework/ZfxFileDialog.h"
#include "platform/framework/ZfxIniManager.h"
#include "platform/framework/ZfxInterface.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxObjectFactory.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/StatusBar.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

namespace zim::test {
namespace {

using namespace qk;

// ZimFixture provides app, module, iniPath and the helpers used below.
class Module : public ZimFixture {};

TEST_F(Module, InitRegistersInterfacesControlsAndChildWindows)
{
    // The interfaces are expected in registration order, 460 to 462, each found again by id
    // through the application.
    std::vector<uint16_t> ifaces;
    for (const auto& iface : module->GetInterfaces())
        ifaces.push_back(iface->GetId());
    EXPECT_EQ(ifaces, (std::vector<uint16_t>{460, 461, 462}));
    EXPECT_STREQ(app->GetInterface(460)->GetName(), "ZimModule");
    EXPECT_STREQ(app->GetInterface(461)->GetName(), "ZimDrawDocShell");
    EXPECT_STREQ(app->GetInterface(462)->GetName(), "ZimDrawViewShell");

    std::vector<uint16_t> controls;
    for (const ZfxStbCtrlFactory& f : module->GetStatusBarControls())
        controls.push_back(f.nSlotId);
    for (const ZfxTbxCtrlFactory& f : module->GetToolBoxControls())
        controls.push_back(f.nSlotId);
    // Status-bar and toolbox slot ids are merged into one list, so they are sorted before
    // comparing.
    std::sort(controls.begin(), controls.end());
    EXPECT_EQ(controls, (std::vector<uint16_t>{10000, 10096, 27089, 30068, 30069, 30070, 30110,
                                               30127, 30128, 30130, 30132, 30133, 30134}));
    // Two child windows are registered. Context 10417 is one of the module's contexts; 10350 is
    // not.
    ASSERT_EQ(module->GetChildWindows().size(), 2u);
    EXPECT_TRUE(module->IsChildWindowContext(10417));
    EXPECT_FALSE(module->IsChildWindowContext(10350));

    const ZfxObjectFactory& factory = *module->GetFactory();
    EXPECT_EQ(factory.GetName(), "ZimDrawDocShell");
    // The menu bar id 261 must come from the module's own resource manager; the accelerator id is
    // 262.
    ASSERT_NE(factory.GetMenuBarId(), nullptr);
    EXPECT_EQ(factory.GetMenuBarId()->GetId(), 261u);
    EXPECT_EQ(factory.GetMenuBarId()->GetResMgr(), module->GetResMgr());
    EXPECT_EQ(factory.GetAccelId()->GetId(), 262u);
    ASSERT_EQ(factory.GetViewFactoryCount(), 1);
    EXPECT_EQ(factory.GetViewFactory(0).nId, 1);
    EXPECT_EQ(module->GetName(), "Ravex");
    EXPECT_EQ(module->GetGlobalName().ToString(), "{404FF120-3BD8-11D0-89CA-008029E4B0B1}");
}

TEST_F(Module, OnlyAPlaceholderIsReplaced)
{
    // A second init with the real module in the slot does nothing.
    InitZimDll();
    EXPECT_EQ(ZimModule::Get(), module);
    // Without a placeholder nothing is bound.
    StopApp();
    // After StopApp the slot holds no placeholder, so init binds nothing and the slot stays null.
    InitZimDll();
    EXPECT_EQ(GetAppData(ZIM_APPDATA_SLOT), nullptr);
    // A placeholder's factory is taken over.
    app = std::make_unique<ZfxApplication>(String("zimhost"),
                                           std::make_unique<ZfxIniFileManager>(iniPath));
    // The placeholder carries its own factory. The pointer kept in given proves that init takes
    // over this very object instead of making a new one.
    auto factory = std::make_unique<ZfxObjectFactory>(
        ZimModuleDummy::GetID(3580), String("ZimDrawDocShell"), &ZimDrawDocShell::CreateInstance);
    ZfxObjectFactory* given = factory.get();
    SetAppData(ZIM_APPDATA_SLOT, new ZimModuleDummy(nullptr, true, std::move(factory)));
    InitZimDll();
    module = ZimModule::Get();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetFactory(), given);
    EXPECT_EQ(&ZimDrawDocShell::ClassFactory(), given);
}

TEST_F(Module, ClassIdsByFormat)
{
    // Formats 3580 and 3451 give the 3580 class id; formats 3450 and 0 give the 3450 class id.
    const struct {
        uint16_t format;
        const char* id;
    } cases[] = {{3580, ZIM_CLASSID_3580},
                 {3451, ZIM_CLASSID_3580},
                 {3450, ZIM_CLASSID_3450},
                 {0, ZIM_CLASSID_3450}};
    for (const auto& c : cases)
        EXPECT_EQ(ZimModuleDummy::GetID(c.format).ToString(), c.id) << c.format;
    // HasID maps a class id back to its format. GetID(3600) yields the 3580 id and GetID(100) the
    // 3450 id. The module's own class id is no format id, so the result is 0.
    EXPECT_EQ(ZimModuleDummy::HasID(ZimModuleDummy::GetID(3600)), 3580);
    EXPECT_EQ(ZimModuleDummy::HasID(ZimModuleDummy::GetID(100)), 3450);
    EXPECT_EQ(ZimModuleDummy::HasID(*QkGlobalName::FromString(ZIM_MODULE_CLASSID)), 0);
}

TEST_F(Module, ResIdsReadTheModuleFile)
{
    // The texts are read through the module's resource manager; id 1 finds nothing and gives an
    // empty string.
    EXPECT_EQ(ZimResId(30046).GetString(), "Inverting colours"); // an engine progress text
    EXPECT_EQ(ZimResId(30074).GetString(), "Picture");
    EXPECT_EQ(ZimResId(1).GetString(), "");
    StopApp();
    // After StopApp there is no resource manager, so every lookup gives an empty string.
    EXPECT_EQ(ZimResId(30074).GetResMgr(), nullptr);
    EXPECT_EQ(ZimResId(30074).GetString(), "");
}

// Runs the event loop until `done` or two seconds passed.
template <class F> bool RunUntil(F done)
{
    // The loop processes events in slices of at most 20 ms. The final call to done() counts a
    // condition that became true during the last slice.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST_F(Module, PasteMakesOneDocumentAndFillsItLater)
{
    NewDoc(); // the module's commands are served while one of its documents is active
    Clipboard::Clear();
    // With an empty clipboard the slot is disabled, Execute fails and no document is added.
    EXPECT_EQ(Dispatcher().QueryState(SID_ZIM_PASTE), ZFX_ITEM_DISABLED);
    EXPECT_FALSE(Dispatcher().Execute(SID_ZIM_PASTE));
    EXPECT_EQ(app->GetDocuments().size(), 1u);

    qk::Bitmap picture(Size(7, 5));
    picture.SetPixel(3, 2, COL_RED);
    Clipboard::CopyBitmap(picture);
    // Paste adds the new document at once as the paste target, but its picture comes only when the
    // timer fires.
    ASSERT_TRUE(Dispatcher().Execute(SID_ZIM_PASTE));
    ASSERT_EQ(app->GetDocuments().size(), 2u);
    auto* doc = static_cast<ZimDrawDocShell*>(app->GetDocuments()[1]);
    EXPECT_EQ(module->GetPasteTarget(), doc);
    EXPECT_FALSE(doc->GetDocument()->HasValidImage()) << "filled by the timer";
    ASSERT_TRUE(RunUntil([&] { return doc->GetDocument()->HasValidImage(); }));
    EXPECT_EQ(doc->GetDocument()->GetPixSize(), Size(7, 5));
    EXPECT_EQ(qk::Bitmap(doc->GetDocument()->GetImage()->GetSaveBitmap()).GetPixel(3, 2), COL_RED);
    // The first picture of a new document does not mark it modified.
    EXPECT_FALSE(doc->IsModified()) << "a new document's first picture";
}

TEST_F(Module, PasteTargetClosedBeforeTheTimerIsLeftAlone)
{
    qk::Bitmap picture(Size(4, 4));
    Clipboard::CopyBitmap(picture);
    ZimDrawDocShell* other = NewDoc();
    ASSERT_TRUE(Dispatcher().Execute(SID_ZIM_PASTE));
    ZimDrawDocShell* made = module->GetPasteTarget();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, other);
    app->CloseDocument(*made);
    // Sending the posted events delivers the close, which clears the module's paste target.
    ZfxEventQueue::SendAllPosted();
    EXPECT_EQ(module->GetPasteTarget(), nullptr);
    app->Activate(other);
    // Timeout is called directly. With no target it must not put the clipboard picture into the
    // now-active other document.
    module->GetPasteTimer().Timeout();
    EXPECT_FALSE(other->GetDocument()->HasValidImage()) << "another document stays as it was";
}

TEST_F(Module, EndsSafelyWithDocumentsOpen)
{
    ZimDrawDocShell* doc = NewDoc();
    qk::Bitmap picture(Size(3, 3));
    ASSERT_TRUE(doc->GetDocument()->SetGraphic(Graphic(picture.GetImage())));
    // The module is ended while a document is still open; the fixture pointer is cleared because
    // it no longer refers to a live module.
    DeInitZimDll();
    module = nullptr;
    // The document lives on with its picture, without the module's defaults.
    EXPECT_EQ(doc->GetDocument()->GetDefaults(), nullptr);
    EXPECT_EQ(doc->GetDocument()->GetPool().GetDefaultItem(ZIM_ITEM_LINE_WIDTH), nullptr);
    EXPECT_EQ(doc->GetDocument()->GetPixSize(), Size(3, 3));
    // The print size is 3 px at 75 dpi in 1/100 mm: 3 * 2540 / 75 = 101 with integer division.
    EXPECT_EQ(doc->GetDocument()->GetPrintSize100(), Size(3 * 2540 / 75, 3 * 2540 / 75));
}

} // namespace
} // namespace zim::test

namespace zim::test {
namespace {

using namespace qk;

TEST_F(Module, StatusBarFields)
{
    StatusBar bar(nullptr);
    module->FillStatusBar(bar);
    // The fields are expected in this order. Only 5330 and 30130 carry bits 0x88; every other
    // field carries 0x0A.
    const uint16_t ids[] = {5330, 30082, 30085, 30083, 30084, 10000, 27089, 30130, 5311, 5312};
    ASSERT_EQ(bar.GetItemCount(), std::size(ids));
    for (uint16_t pos = 0; pos < bar.GetItemCount(); ++pos) {
        EXPECT_EQ(bar.GetItemId(pos), ids[pos]);
        const bool own = ids[pos] == 5330 || ids[pos] == 30130;
        EXPECT_EQ(bar.GetItemBits(ids[pos]), own ? 0x88 : 0x0A) << ids[pos];
    }
    // The document fills the same fields.
    StatusBar docBar(nullptr);
    // A document's status bar gets the same number of fields as the module's.
    NewDoc()->FillStatusBar(docBar);
    EXPECT_EQ(docBar.GetItemCount(), bar.GetItemCount());
}

TEST_F(Module, DocumentFileDialog)
{
    const ZfxObjectFactory& factory = *module->GetFactory();
    // Without a remembered folder the work folder; the save title.
    auto save = module->CreateDocFileDialog(ZFX_FILEDLG_SAVE, factory);
    // The save dialog keeps the caller's style and adds 0x12000000.
    EXPECT_EQ(save->GetStyle(), ZFX_FILEDLG_SAVE | 0x12000000u);
    EXPECT_EQ(save->GetTitle(), "Save picture as");
    const String work = app->GetIniManager()->Get(ZfxIniManager::KEY_WORK);
    // The work folder is expected with a trailing '/', which is added when it is empty or lacks
    // one.
    EXPECT_EQ(save->GetPath(), work.empty() || work.back() != '/' ? String(work + "/") : work);
    ASSERT_NE(save->GetItemSet(), nullptr);
    EXPECT_TRUE(save->GetItemSet()->IsInRanges(5590));
    EXPECT_TRUE(save->GetItemSet()->IsInRanges(12036));
    EXPECT_TRUE(save->GetItemSet()->IsInRanges(5664));

    // An import remembers its folder for the next dialog.
    app->GetIniManager()->WriteKey("PictureEditor", "ImportExportFolder", "/srv/pictures");
    auto open = module->CreateDocFileDialog(0x00400000, factory);
    // For this open style the dialog adds 0x10000000 (0x00400000 becomes 0x10400000) and sets no
    // title.
    EXPECT_EQ(open->GetStyle(), 0x10400000u);
    EXPECT_EQ(open->GetPath(), "/srv/pictures/");
    EXPECT_EQ(open->GetTitle(), "");
    // When the caller also passes 0x04000000, a save dialog's style is expected to be 0x14200000.
    EXPECT_EQ(module->CreateDocFileDialog(0x04000000 | ZFX_FILEDLG_SAVE, factory)->GetStyle(),
              0x14200000u);
}

} // namespace
} // namespace zim::test

namespace zim::test {
namespace {

TEST(ObjectFactory, CallsTheHostsLinkWhenSet)
{
    int data = 7;
    // With no link set, MakeObject returns 0. With the link it returns the link's result, here 7 *
    // 6 = 42.
    EXPECT_EQ(ZimObjectFactory::MakeObject(&data), 0);
    aZimObjectFactory = qk::Link([](void* p) -> long { return *static_cast<int*>(p) * 6; });
    EXPECT_EQ(ZimObjectFactory::MakeObject(&data), 42);
    // The global link is cleared again so that later tests see the unset state.
    aZimObjectFactory.Clear();
    EXPECT_EQ(ZimObjectFactory::MakeObject(&data), 0);
}

} // namespace
} // namespace zim::test

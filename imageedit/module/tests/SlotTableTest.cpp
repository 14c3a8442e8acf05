// The three command interfaces against the command table, transcribed once
// in its own shape (handler groups with their commands, and the group and
// flag table), and every command reaching the handler its record names.
#include "ZimFixture.h"

#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimSlots.h"

#include "platform/framework/QkxZoomItem.h"
#include "platform/framework/XLineColorItem.h"
#include "platform/framework/ZfxAllEnumItem.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxInterface.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxRequest.h"
#include "platform/framework/ZfxStringItem.h"
#include "platform/framework/ZfxVoidItem.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zim::test {
namespace {

using namespace qk;

// One command of a handler group: its slot id, and the name its record must carry, after a leading
// point, as both macro and method name.
struct Command {
    uint16_t id;
    const char* name; // without the point; null for none
};

// Commands that share an interface, an exec handler, a state handler and an item type. The three
// strings are keys for ExecOf, StateOf and TypeOf, which throw on a name they lack, so a misspelt
// entry fails the test.
struct HandlerGroup {
    // The 460 groups hold the module's handlers, 461 the document shell's and 462 the view's. One
    // id can sit in two interfaces: 5712 and 10438 are in both 460 and 462, and 30068 to 30070 are
    // in both 460 and 461.
    uint16_t iface;
    const char* exec;
    const char* state;
    const char* type;
    std::vector<Command> commands;
};

// The command table, by interface and handler.
const std::vector<HandlerGroup> COMMANDS = {
    {460,
     "ZimModule::Execute",
     "ZimModule::GetState",
     "void",
     {{5712, "Paste"}, {5820, nullptr}, {5926, nullptr}, {10331, "TwainSelect"}}},
    {460, "ZimModule::Execute", "ZimModule::GetState", "bool", {{10332, "TwainTransfer"}}},
    {460, "ZimModule::Execute", "ZimModule::GetState", "void", {{10438, "ZimEditOptions"}}},
    {460,
     "ZimModule::Execute",
     "ZimModule::GetState",
     "enum",
     {{30068, "ToolbarEffect"}, {30069, "ToolbarColor"}, {30070, "ToolbarPicture"}}},
    {461,
     "ZimDrawDocShell::Execute",
     "ZimDrawDocShell::GetState",
     "enum",
     {{10096, "ToolbarZoom"},
      {30068, "ToolbarEffect"},
      {30069, "ToolbarColor"},
      {30070, "ToolbarPicture"}}},
    {461,
     "ZimDrawDocShell::Execute",
     "ZimDrawDocShell::GetState",
     "bool",
     {{30095, "ZimFileInfo"}}},
    {462, "FuSupport", "GetMenuState", "void", {{5711, "Copy"}, {5712, "Paste"}}},
    {462, "FuTemporary", "GetStatusBarState", "zoom", {{10000, "Scale"}}},
    {462, "FuTemporary", "GetStatusBarState", "int16", {{30130, "ColorStatus"}}},
    {462, "FuTemporary", "GetMenuState", "bool", {{10350, "BmpMask"}, {10417, "ColorControl"}}},
    {462,
     "FuTemporary",
     "GetMenuState",
     "void",
     {{10097, "ZoomOut"},
      {10098, "ZoomIn"},
      {10099, "Zoom100Percent"},
      {10100, "ZoomPage"},
      {10101, "ZoomObjects"},
      {10438, "ZimEditOptions"},
      {30003, "MirrorHorz"},
      {30004, "MirrorVert"},
      {30005, "RotateRight"},
      {30006, "RotateLeft"},
      {30007, "RotateByUser"},
      {30008, "ChangeSize"},
      {30009, "Crop"},
      {30010, "MoreRed"},
      {30011, "LessRed"},
      {30012, "MoreBlue"},
      {30013, "LessBlue"},
      {30014, "MoreGreen"},
      {30015, "LessGreen"},
      {30016, "MoreBrightness"},
      {30017, "LessBrightness"},
      {30018, "MoreContrast"},
      {30019, "LessContrast"},
      {30020, "Invert"},
      {30021, "BlackWhiteDirect"},
      {30022, "GrayscalesDirect"},
      {30023, "RgbColors"},
      {30024, "CharcoalDrawing"},
      {30025, "Mosaic"},
      {30026, "MosaicDirect"},
      {30027, "ReliefDirect"},
      {30028, "Poster"},
      {30029, "PosterDirect"},
      {30030, "Popart"},
      {30031, "Age"},
      {30032, "AgeDirect"},
      {30033, "Solarization"},
      {30034, "SolarizationDirect"},
      {30035, "Tile"},
      {30036, "TileDirect"},
      {30037, "Definition"},
      {30038, "DefinitionDirect"},
      {30039, "Smooth"},
      {30040, "SmoothDirect"},
      {30041, "RemoveNoise"},
      {30044, "Mirror"},
      {30046, "Brightness"},
      {30047, "GammaCorrection"},
      {30050, "ColorDepth"},
      {30051, "BlackItem"},
      {30052, "Set16Colors"},
      {30053, "Set16Grayscales"},
      {30054, "Set256Colors"},
      {30055, "Set256Grayscales"},
      {30056, "Set16MColors"},
      {30076, "Grayscales"},
      {30078, "RotateFree"},
      {30079, "ChangeSizeFree"},
      {30080, "Relief"},
      {30087, "PrintOptions"}}},
    {462,
     "FuPermanent",
     "GetMenuState",
     "bool",
     {{10128, "PaintSelect"},
      {30002, "ToolZoom"},
      {30102, "PaintLine"},
      {30103, "PaintAir"},
      {30104, "PaintRect"},
      {30105, "PaintRectNull"},
      {30106, "PaintCircle"},
      {30107, "PaintCircleNull"}}},
    {462, "FuPaintPixel", "GetPaintPixelState", "enum", {{30110, "ToolbarPixel"}}},
    {462,
     "FuPaintPixel",
     "GetPaintPixelState",
     "void",
     {{30111, "PixelRound"},
      {30112, "PixelSquare"},
      {30113, "PixelVert"},
      {30114, "PixelHorz"},
      {30115, "PixelLeft"},
      {30116, "PixelRight"}}},
    {462, "ExecAttr", "GetAttrState", "int16", {{30126, "ValueSetColor"}}},
    {462, "ExecAttr", "GetAttrState", "linecolor", {{30127, "ForeColor"}, {30128, "BackColor"}}},
    {462,
     "ExecAttr",
     "GetAttrState",
     "int16",
     {{30132, "LineWidth"}, {30133, "LineRound"}, {30134, "AirIntensity"}}},
    {462, "ExecAttr", "GetAttrState", "color", {{30136, "BarForeColor"}, {30137, "BarBackColor"}}},
    {462, "ExecStatusBar", "GetStatusBarState", "bool", {{27089, "ModifiedStatus"}}},
    {462,
     "ExecStatusBar",
     "GetStatusBarState",
     "string",
     {{30082, "PictureSize"},
      {30083, "Depth"},
      {30084, "MemorySize"},
      {30085, "SelectionSize"},
      {30086, "WindowZoom"}}},
    {462,
     "ExecBmpMask",
     "GetBmpMaskState",
     "bool",
     {{10351, "BmpMaskPipette"}, {10353, "BmpMaskExec"}}},
    {462, "ExecGallery", "GetGalleryState", "int32", {{10280, nullptr}}},
};

// Ids that share one group id and one flag word in their records.
struct FlagRow {
    uint16_t group;
    uint32_t flags;
    std::vector<uint16_t> ids; // pairs {a, 0, b} mean a to b
};

// The group and flag table; a 0 between two ids stands for "to".
const std::vector<FlagRow> FLAGS = {
    {32701, 0x00204411, {5820}},
    {32702, 0x0000B411, {10280}},
    {32702, 0x00013421, {30130}},
    {32702, 0x00043421, {30134}},
    {32702, 0x000E3491, {10350}},
    {32702, 0x00203419, {10351, 10353}},
    {32702, 0x00204411, {30087}},
    {32702, 0x00213411, {30082, 0, 30085}},
    {32702, 0x00213412, {30086}},
    {32702, 0x002E3419, {30095}},
    {32703, 0x0020341A, {27089}},
    {32703, 0x00243411, {10096}},
    {32703, 0x002E4411, {10098, 0, 10101}},
    {32703, 0x002E4419, {10097}},
    {32703, 0x002F34A1, {10000}},
    {32704, 0x00203419, {30002}},
    {32704, 0x004EC412, {5712}},
    {32704, 0x006E4411, {5711}},
    {32706, 0x00304421, {5926}},
    {32706, 0x007EC491, {10438}},
    {32709, 0x000E34A2, {10332}},
    {32709, 0x000E44A2, {10331}},
    {32710, 0x000E3411, {10417}},
    {32717, 0x00043411, {30107}},
    {32717, 0x000E3411, {30103, 30105}},
    {32719, 0x00003421, {30136, 30137}},
    {32719, 0x00043421, {30102, 30104, 30106, 30110, 30126, 30127, 30128, 30132, 30133}},
    {32719, 0x0004442D, {30111, 30112, 30114, 30115, 30116}},
    {32719, 0x000A442D, {30113}},
    {32719,
     0x000A4421,
     {30025, 30027, 30028, 30031, 30033, 30035, 30037, 30039, 30044, 30046, 30047, 30050, 0, 30056,
      30076, 30078}},
    {32719,
     0x000E4421,
     {30003, 0, 30007, 30009, 0, 30024, 30026, 30029, 30030, 30032, 30034, 30036, 30038, 30040,
      30041, 30080}},
    {32719, 0x00243411, {30068, 30069, 30070}},
    {32724, 0x00043419, {10128}},
    {32724, 0x00044421, {30008}},
    {32724, 0x000A4421, {30079}},
};

// Expands FLAGS to one entry per id. Each listed id is stored on its own visit, and a 0 fills only
// the ids strictly between its neighbours. For {30082, 0, 30085}: i = 0 stores 30082, i = 1 stores
// 30083 and 30084, and i = 2 stores 30085. A 0 needs ids on both sides, since it reads i - 1 and i
// + 1. An id named in two rows keeps the later row.
std::map<uint16_t, std::pair<uint16_t, uint32_t>> FlagsById()
{
    std::map<uint16_t, std::pair<uint16_t, uint32_t>> out;
    for (const FlagRow& row : FLAGS)
        for (size_t i = 0; i < row.ids.size(); ++i) {
            if (row.ids[i] == 0)
                for (uint16_t id = row.ids[i - 1] + 1; id < row.ids[i + 1]; ++id)
                    out[id] = {row.group, row.flags};
            else
                out[row.ids[i]] = {row.group, row.flags};
        }
    return out;
}

// Maps a group's type name to the item type its records must point at. at() throws for a name that
// is not listed, instead of returning a null that could match a record.
const ZfxType* TypeOf(std::string_view name)
{
    // Built on the first call and kept; the maps in ExecOf and StateOf behave the same way.
    static const std::map<std::string_view, const ZfxType*> types = {
        {"void", &ZfxVoidItem::TYPE},    {"bool", &ZfxBoolItem::TYPE},
        {"enum", &ZfxAllEnumItem::TYPE}, {"int16", &ZfxUInt16Item::TYPE},
        {"int32", &ZfxUInt32Item::TYPE}, {"string", &ZfxStringItem::TYPE},
        {"zoom", &QkxZoomItem::TYPE},    {"linecolor", &XLineColorItem::TYPE},
        {"color", &ZfxUInt16Item::TYPE}, // the colour item travels as a 16-bit integer
    };
    return types.at(name);
}

// Maps a group's exec name to the generated stub each of its records must point at. As in TypeOf,
// an unknown name throws.
ZfxExecFunc ExecOf(std::string_view name)
{
    static const std::map<std::string_view, ZfxExecFunc> funcs = {
        {"ZimModule::Execute", &ZfxStubZimModuleExecute},
        {"ZimDrawDocShell::Execute", &ZfxStubZimDrawDocShellExecute},
        {"FuSupport", &ZfxStubZimDrawViewShellFuSupport},
        {"FuTemporary", &ZfxStubZimDrawViewShellFuTemporary},
        {"FuPermanent", &ZfxStubZimDrawViewShellFuPermanent},
        {"FuPaintPixel", &ZfxStubZimDrawViewShellFuPaintPixel},
        {"ExecAttr", &ZfxStubZimDrawViewShellExecAttr},
        {"ExecStatusBar", &ZfxStubZimDrawViewShellExecStatusBar},
        {"ExecBmpMask", &ZfxStubZimDrawViewShellExecBmpMask},
        {"ExecGallery", &ZfxStubZimDrawViewShellExecGallery},
    };
    return funcs.at(name);
}

// The state counterpart of ExecOf. Several exec groups share one state handler, such as
// FuTemporary and ExecStatusBar, which both use GetStatusBarState.
ZfxStateFunc StateOf(std::string_view name)
{
    static const std::map<std::string_view, ZfxStateFunc> funcs = {
        {"ZimModule::GetState", &ZfxStubZimModuleGetState},
        {"ZimDrawDocShell::GetState", &ZfxStubZimDrawDocShellGetState},
        {"GetMenuState", &ZfxStubZimDrawViewShellGetMenuState},
        {"GetStatusBarState", &ZfxStubZimDrawViewShellGetStatusBarState},
        {"GetPaintPixelState", &ZfxStubZimDrawViewShellGetPaintPixelState},
        {"GetAttrState", &ZfxStubZimDrawViewShellGetAttrState},
        {"GetBmpMaskState", &ZfxStubZimDrawViewShellGetBmpMaskState},
        {"GetGalleryState", &ZfxStubZimDrawViewShellGetGalleryState},
    };
    return funcs.at(name);
}

class Slots : public ZimFixture {};

// Compares every record of the three interfaces with COMMANDS and FLAGS field by field. It then
// checks the counts, the record order and each interface's type library.
TEST_F(Slots, RecordsMatchTheCommandTable)
{
    const auto flags = FlagsById();
    std::map<uint16_t, std::vector<uint16_t>> idsByIface;
    size_t total = 0;
    for (const HandlerGroup& g : COMMANDS) {
        // An ASSERT, so the dereferences below never run on a missing interface; a failure ends
        // the whole test.
        const ZfxInterface* iface = app->GetInterface(g.iface);
        ASSERT_NE(iface, nullptr);
        for (const Command& c : g.commands) {
            SCOPED_TRACE(std::to_string(g.iface) + "/" + std::to_string(c.id));
            ++total;
            idsByIface[g.iface].push_back(c.id);
            // Checked before GetSlot, so a missing id stops the test before the dereference.
            ASSERT_TRUE(iface->ContainsSlot(c.id));
            const ZfxSlot& s = *iface->GetSlot(c.id);
            // Checked before the at() calls below, which would otherwise throw.
            ASSERT_TRUE(flags.count(c.id));
            EXPECT_EQ(s.nGroupId, flags.at(c.id).first);
            EXPECT_EQ(s.nFlags, flags.at(c.id).second);
            // Every record has its own id as help id, plus the same fixed master id and value, a
            // null linked slot and no disable flags. Only group, flags, type, names, handlers and
            // arguments vary per command.
            EXPECT_EQ(s.nHelpId, c.id);
            EXPECT_EQ(s.nMasterSlotId, 0xFFFF);
            EXPECT_EQ(s.nValue, 0);
            EXPECT_EQ(s.pType, TypeOf(g.type));
            // A null name means the record has neither a macro name nor a method name.
            if (c.name) {
                EXPECT_EQ(std::string(s.pMacroName), std::string(".") + c.name);
                EXPECT_EQ(std::string(s.pMethodName), std::string(".") + c.name);
            } else {
                EXPECT_EQ(s.pMacroName, nullptr);
                EXPECT_EQ(s.pMethodName, nullptr);
            }
            EXPECT_EQ(s.pLinkedSlot, nullptr);
            EXPECT_EQ(s.nDisableFlags, 0u);
            // 5926 runs the framework's empty stub and takes one file name.
            EXPECT_EQ(s.fnExec, c.id == 5926 ? &ZfxStubEmptyExec : ExecOf(g.exec));
            EXPECT_EQ(s.fnState, StateOf(g.state));
            if (c.id == 5926) {
                ASSERT_EQ(s.nArgDefCount, 1);
                EXPECT_EQ(s.pFirstArgDef->pType, &ZfxStringItem::TYPE);
                EXPECT_STREQ(s.pFirstArgDef->pName, "FileName");
                EXPECT_EQ(s.pFirstArgDef->nSlotId, 5927);
            } else {
                EXPECT_EQ(s.nArgDefCount, 0);
            }
        }
    }
    // 112 records are 9 + 5 + 98: the module's four groups hold 4 + 1 + 1 + 3 commands, and the
    // document shell's two groups hold 4 + 1.
    EXPECT_EQ(total, 112u);
    EXPECT_EQ(idsByIface[460].size(), 9u);
    EXPECT_EQ(idsByIface[461].size(), 5u);
    EXPECT_EQ(idsByIface[462].size(), 98u);
    // The flag table names exactly the commands (shared ids counted once).
    std::set<uint16_t> all;
    for (const auto& [iface, ids] : idsByIface)
        all.insert(ids.begin(), ids.end());
    // Since 5712, 10438 and 30068 to 30070 each appear in two interfaces, the set holds 112 - 5 =
    // 107 ids. Every command's id was already found in flags above, so equal sizes mean the flag
    // table holds no other id.
    EXPECT_EQ(all.size(), flags.size());

    // id here is the interface id, not a slot id.
    for (const auto& [id, ids] : idsByIface) {
        const ZfxInterface& iface = *app->GetInterface(id);
        // An ASSERT, because expected[i] is read below for every record.
        ASSERT_EQ(iface.Count(), ids.size());
        // Records in table order, the view's by ascending id.
        std::vector<uint16_t> expected = ids;
        // COMMANDS lists the view's ids by handler, so 30130 comes before 10350 there, and its
        // expected order has to be sorted. The other two interfaces must match the table order
        // exactly as written.
        if (id == 462)
            std::sort(expected.begin(), expected.end());
        for (uint16_t i = 0; i < iface.Count(); ++i)
            EXPECT_EQ(iface[i].nSlotId, expected[i]) << id << " record " << i;
        EXPECT_TRUE(iface.CheckRings()) << id;
        // All three interfaces share one type library record: class id, file name and version 1.0.
        // Only the interface class ids checked below differ.
        const ZfxTypeLibRecord& lib = iface.GetTypeLib();
        EXPECT_STREQ(lib.pClassId, "5DEC46A0-2BE1-101C-a2e4-00001b4c5ce7");
        EXPECT_STREQ(lib.pFileName, "zimslots.tlb");
        EXPECT_EQ(lib.nMajorVersion, 1);
        EXPECT_EQ(lib.nMinorVersion, 0);
    }
    EXPECT_STREQ(app->GetInterface(460)->GetTypeLib().pInterfaceClassId,
                 "404FF120-3BD8-11D0-89ca-008029e4b0b1");
    EXPECT_STREQ(app->GetInterface(461)->GetTypeLib().pInterfaceClassId,
                 "A6FB71E0-6D67-11D0-89ce-008029e4b0b1");
    EXPECT_STREQ(app->GetInterface(462)->GetTypeLib().pInterfaceClassId,
                 "5DEC46A1-2BE1-101C-a2e4-00001b4c5ce7");
}

// Checks each interface's resource id, the module's status bar, and the view's two object bars
// with their positions. It also checks the view's two child windows, whose ids equal those of the
// BmpMask and ColorControl commands.
TEST_F(Slots, InterfacesCarryTheirBarsAndWindows)
{
    const ZfxInterface& moduleIface = *app->GetInterface(460);
    EXPECT_EQ(moduleIface.GetResId().GetId(), 30093u);
    ASSERT_NE(moduleIface.GetStatusBarResId(), nullptr);
    EXPECT_EQ(moduleIface.GetStatusBarResId()->GetId(), 30155u);
    // The module's own resource file, like every resource of the module.
    EXPECT_EQ(moduleIface.GetStatusBarResId()->GetResMgr(), module->GetResMgr());
    // The document shell's interface has resource id 0, and no other resource of it is checked.
    EXPECT_EQ(app->GetInterface(461)->GetResId().GetId(), 0u);
    const ZfxInterface& view = *app->GetInterface(462);
    EXPECT_EQ(view.GetResId().GetId(), 30094u);
    ASSERT_EQ(view.GetObjectBarCount(), 2);
    EXPECT_EQ(view.GetObjectBarPos(0), 0x9001);
    EXPECT_EQ(view.GetObjectBarResId(0).GetId(), 30169u);
    EXPECT_EQ(view.GetObjectBarPos(1), 0xB002);
    EXPECT_EQ(view.GetObjectBarResId(1).GetId(), 30160u);
    ASSERT_EQ(view.GetChildWindowCount(), 2);
    EXPECT_EQ(view.GetChildWindowId(0), 10350);
    EXPECT_EQ(view.GetChildWindowId(1), 10417);
}

// A view that notes which handler each call reached.
class RecordingView : public ZimDrawViewShell {
public:
    using ZimDrawViewShell::ZimDrawViewShell;
    // Names of the last exec and state handler reached. The macros store each handler's own name,
    // so these compare directly with the exec and state strings in COMMANDS.
    std::string lastExec, lastState;
#define RECORD_EXEC(H)                                                                             \
    void H(ZfxRequest&) override                                                                   \
    {                                                                                              \
        lastExec = #H;                                                                             \
    }
#define RECORD_STATE(H)                                                                            \
    void H(ZfxItemSet&) override                                                                   \
    {                                                                                              \
        lastState = #H;                                                                            \
    }
    // Every exec and state handler that COMMANDS names for interface 462 is overridden here. A
    // command that reaches no handler, or a different one, therefore leaves a name that does not
    // match.
    RECORD_EXEC(FuSupport)
    RECORD_EXEC(FuTemporary)
    RECORD_EXEC(FuPermanent)
    RECORD_EXEC(FuPaintPixel)
    RECORD_EXEC(ExecAttr)
    RECORD_EXEC(ExecStatusBar)
    RECORD_EXEC(ExecBmpMask)
    RECORD_EXEC(ExecGallery)
    RECORD_STATE(GetMenuState)
    RECORD_STATE(GetStatusBarState)
    RECORD_STATE(GetPaintPixelState)
    RECORD_STATE(GetAttrState)
    RECORD_STATE(GetBmpMaskState)
    RECORD_STATE(GetGalleryState)
#undef RECORD_EXEC
#undef RECORD_STATE
};

// Sends every view command through the dispatcher to the recording view. It checks that both the
// state query and the execution reached the handler the command's group names.
TEST_F(Slots, EveryViewCommandReachesItsHandler)
{
    ZimDrawDocShell* doc = NewDoc();
    RecordingView view(nullptr, doc);
    // Makes the dispatcher route view commands to this local view. This is undone at the end,
    // before the view goes out of scope, and only EXPECTs run in between, so that line is always
    // reached.
    app->Activate(doc, &view);
    for (const HandlerGroup& g : COMMANDS) {
        if (g.iface != 462)
            continue;
        for (const Command& c : g.commands) {
            // Cleared so that a name left by the previous command cannot pass for this one.
            view.lastExec.clear();
            view.lastState.clear();
            // Any state other than unknown passes here; which handler answered is checked next.
            EXPECT_NE(Dispatcher().QueryState(c.id), ZFX_ITEM_UNKNOWN);
            EXPECT_EQ(view.lastState, g.state) << c.id;
            EXPECT_TRUE(Dispatcher().Execute(c.id)) << c.id;
            EXPECT_EQ(view.lastExec, g.exec) << c.id;
        }
    }
    app->Activate(nullptr);
}

TEST_F(Slots, ModuleAndDocumentStates)
{
    ZimDrawDocShell* doc = NewDoc();
    // 5926 is always disabled; the file information needs a file.
    EXPECT_EQ(Dispatcher().QueryState(SID_ZIM_OPENFILE), ZFX_ITEM_DISABLED);
    EXPECT_EQ(Dispatcher().QueryState(SID_ZIM_FILE_INFO), ZFX_ITEM_DISABLED);
    // Saving under a temporary name gives the document a file, which the file information state
    // needs before it is enabled.
    ASSERT_TRUE(doc->DoSaveAs(Tmp("a.zim")));
    EXPECT_NE(Dispatcher().QueryState(SID_ZIM_FILE_INFO), ZFX_ITEM_DISABLED);
    // Records without handling run and change nothing.
    EXPECT_TRUE(Dispatcher().Execute(SID_ZIM_TWAIN_SELECT));
    EXPECT_TRUE(Dispatcher().Execute(SID_ZIM_TWAIN_TRANSFER));
}

} // namespace
} // namespace zim::test

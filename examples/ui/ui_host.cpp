// ui_host: a host program that opens a work window with a menu bar, a
// toolbox, the basic controls and a status bar.
//
//   ui_host                      runs until the window is closed (File > Quit)
//   ui_host --screenshot FILE    shows the window, writes a PNG of the whole
//                                screen to FILE and ends (exit code 0 on success)
#include "platform/tools/String.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FixedLine.h"
#include "platform/ui/FixedText.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/MultiLineEdit.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ToolBox.h"
#include "platform/ui/WorkWindow.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace qk;

namespace {

// Menu item ids: the File and View titles use 10 and 20, and their entries use the numbers just
// above them.
enum : uint16_t { MID_FILE = 10, MID_QUIT = 11, MID_VIEW = 20, MID_ZOOM100 = 21, MID_ZOOM150 = 22 };
// Toolbox item ids. ToolBoxSelect reads them back through GetCurItemId to find the pressed item's
// text.
enum : uint16_t { TID_BACK = 1, TID_FORWARD = 2, TID_PRINT = 3 };

// The window: places its toolbox, controls and status bar on every resize.
class HostWindow : public WorkWindow {
public:
    // The toolbox and status bar are created with this window as parent. Both are declared before
    // controls_, so the controls owned there are destroyed first.
    HostWindow() : WorkWindow(nullptr), toolBox_(this), status_(this)
    {
        SetText(String("Controls"));
        toolBox_.SetButtonType(BUTTON_TEXT);
        toolBox_.InsertItem(TID_BACK, String("Back"));
        toolBox_.InsertItem(TID_FORWARD, String("Forward"));
        toolBox_.InsertSeparator();
        toolBox_.InsertItem(TID_PRINT, String("Print"));
        // Forward starts disabled, so only Back and Print can reach ToolBoxSelect.
        toolBox_.EnableItem(TID_FORWARD, false);
        toolBox_.SetSelectHdl(Link::Make<&HostWindow::ToolBoxSelect>(this));
        toolBox_.Show();
        // Item 1 of the status bar is 90 pixels wide and holds the zoom text. SetText below sets
        // the bar's own message, which ToolBoxSelect later replaces.
        status_.InsertItem(1, 90, SIB_CENTER | SIB_IN);
        status_.SetItemText(1, String("100%"));
        status_.SetText(String("Ready"));
        status_.Show();
        BuildControls();
    }

    // Builds the message from the current item, for example "Pressed Print", and returns 1.
    long ToolBoxSelect(ToolBox* box)
    {
        status_.SetText(String("Pressed ") + box->GetItemText(box->GetCurItemId()));
        return 1;
    }

    // Only the toolbox and the status bar follow the size. The controls keep the fixed pixel
    // positions given in BuildControls.
    void Resize() override
    {
        const Size out = GetOutputSizePixel();
        const Size tb = toolBox_.CalcWindowSizePixel();
        toolBox_.SetPosSizePixel(Point(0, 0), Size(out.width, tb.height));
        const long sh = status_.CalcWindowSizePixel().height;
        // The status bar is pinned to the bottom edge. For example, with a 480-pixel-high output
        // and a 24-pixel bar it sits at y 456.
        status_.SetPosSizePixel(Point(0, out.height - sh), Size(out.width, sh));
    }

private:
    // Any extra arguments go to T's constructor after the parent, as WB_DEFBUTTON does below. The
    // returned pointer stays valid as long as controls_ owns the control, which is the window's
    // lifetime.
    template <class T, class... A> T* Make(Point pos, Size size, A&&... args)
    {
        auto c = std::make_unique<T>(this, std::forward<A>(args)...);
        T* raw = c.get();
        raw->SetPosSizePixel(pos, size);
        raw->Show();
        controls_.push_back(std::move(c));
        return raw;
    }

    void BuildControls()
    {
        // Every row is placed relative to top, so changing it moves the whole block of controls.
        const long top = 48;
        Make<FixedText>(Point(16, top), Size(90, 22))->SetText(String("~Search for:"));
        Make<Edit>(Point(110, top), Size(200, 24))->SetText(String("topic text"));
        Make<CheckBox>(Point(16, top + 34), Size(150, 22))->SetText(String("~Whole words"));
        // controls_.back() is the CheckBox made on the line above, so this cast holds only while
        // nothing is made in between.
        static_cast<CheckBox*>(controls_.back().get())->Check();
        auto* r1 = Make<RadioButton>(Point(180, top + 34), Size(110, 22));
        r1->SetText(String("~All topics"));
        r1->Check();
        Make<RadioButton>(Point(300, top + 34), Size(130, 22))->SetText(String("~This topic"));
        Make<GroupBox>(Point(12, top + 66), Size(300, 150))->SetText(String("Results"));
        auto* list = Make<ListBox>(Point(24, top + 90), Size(276, 112));
        for (const char* e : {"Getting started", "Printing topics", "Bookmarks", "Searching"})
            list->InsertEntry(String(e));
        // Entries sit at positions 0 to 3 in insertion order, so position 1 selects "Printing
        // topics".
        list->SelectEntryPos(1);
        auto* combo = Make<ComboBox>(Point(330, top), Size(160, 24));
        combo->InsertEntry(String("English"));
        combo->InsertEntry(String("Deutsch"));
        combo->SetText(String("English"));
        Make<PushButton>(Point(330, top + 80), Size(100, 28), WB_DEFBUTTON)
            ->SetText(String("~Display"));
        Make<CancelButton>(Point(330, top + 116), Size(100, 28));
        Make<FixedLine>(Point(12, top + 226), Size(600, 4), WB_HORZ);
        Make<MultiLineEdit>(Point(16, top + 238), Size(300, 70))
            ->SetText(String("A note\nacross two lines"));
        auto* sb = Make<ScrollBar>(Point(330, top + 238), Size(160, 18), WB_HORZ);
        // With the range 0 to 100, the thumb at 30 sits about a third of the way along.
        sb->SetRange(0, 100);
        sb->SetThumbPos(30);
        Make<ProgressBar>(Point(330, top + 264), Size(160, 20))->SetValue(60);
        auto* tabs = Make<TabBar>(Point(16, top + 316), Size(400, 30));
        tabs->InsertPage(1, String("Introduction"));
        tabs->InsertPage(2, String("Details"));
        // Page 1, "Introduction", starts as the shown page.
        tabs->SetCurPageId(1);
    }

    ToolBox toolBox_;
    StatusBar status_;
    // Owns every control made by Make. Its Window element type lets different control types share
    // one list.
    std::vector<std::unique_ptr<Window>> controls_;
};

} // namespace

int main(int argc, char** argv)
{
    const char* shot = nullptr;
    // --screenshot takes the next argument as its file. If it comes last it is ignored and the
    // program runs normally; if it is given twice, the later file wins.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            shot = argv[++i];
    // Without a display the program exits with 2 before any window or menu is made.
    if (!Application::EnsureQt()) {
        std::fprintf(stderr, "ui_host: no display\n");
        return 2;
    }

    // The menus live on main's stack and the bar keeps pointers to file and view, so all three
    // must outlive Execute.
    MenuBar bar;
    PopupMenu file, view;
    bar.InsertItem(MID_FILE, String("~File"));
    bar.InsertItem(MID_VIEW, String("~View"));
    file.InsertItem(MID_QUIT, String("~Quit"));
    view.InsertItem(MID_ZOOM100, String("~100%"), MIB_CHECKABLE);
    view.InsertItem(MID_ZOOM150, String("~150%"), MIB_CHECKABLE);
    view.CheckItem(MID_ZOOM100);
    bar.SetPopupMenu(MID_FILE, &file);
    bar.SetPopupMenu(MID_VIEW, &view);
    // Quit is the File menu's only entry, so any selection from that menu ends the loop.
    file.SetSelectHdl(Link([](void*) {
        Application::Quit();
        return 1L;
    }));
    // Keeps the two zoom entries exclusive by checking the chosen one and unchecking the other. It
    // captures view by reference, which is valid because view lives until main returns.
    view.SetSelectHdl(Link([&view](void*) {
        view.CheckItem(MID_ZOOM100, view.GetCurItemId() == MID_ZOOM100);
        view.CheckItem(MID_ZOOM150, view.GetCurItemId() == MID_ZOOM150);
        return 1L;
    }));

    HostWindow win;
    Application::SetAppWindow(&win);
    Application::SetAppMenu(&bar);
    win.SetPosSizePixel(Point(0, 0), Size(640, 480));
    win.Show();

    int rc = 0;
    if (shot) {
        // Once the window is on screen, take the whole screen as the X
        // server shows it.
        QTimer::singleShot(800, [&] {
            QScreen* screen = QGuiApplication::primaryScreen();
            // grabWindow(0) takes the whole screen rather than only this window. Without a primary
            // screen the pixmap is null and counts as a failure.
            const QPixmap pix = screen ? screen->grabWindow(0) : QPixmap();
            if (pix.isNull() || !pix.save(QString::fromLocal8Bit(shot), "PNG")) {
                std::fprintf(stderr, "ui_host: cannot write %s\n", shot);
                rc = 1;
            }
            Application::Quit();
        });
    }
    Application::Execute();
    // The menu and window are detached from Application before bar and win go out of scope.
    Application::SetAppMenu(nullptr);
    Application::SetAppWindow(nullptr);
    return rc;
}

// ZfxFrameWindow: the host's main window: the menu bar and accelerators of
// the active document's type, the object bars its shells registered, the
// status bar with the module's fields, a column of child windows on the
// right and the document area with one view frame per open view.
//
//   +----------------------------------------------+
//   | menu bar                                     |
//   | object bars (top)                            |
//   |------+-------------------------------+-------|
//   | left | document area (active view)   | child |
//   | bars |                               | wins  |
//   |------+-------------------------------+-------|
//   | status bar                                   |
//   +----------------------------------------------+
#pragma once

#include "platform/framework/ZfxListener.h"
#include "platform/ui/WorkWindow.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace qk {

class Accelerator;
class MenuBar;
class Timer;
class ZfxApplication;
class ZfxChildWindow;
class ZfxMenuManager;
class ZfxModule;
class ZfxObjectShell;
class ZfxStatusBar;
class ZfxToolBoxManager;
class ZfxViewFrame;

class ZfxFrameWindow : public WorkWindow {
public:
    // Becomes the application window and the application's status-bar
    // manager; new documents of the application open a view here.
    explicit ZfxFrameWindow(ZfxApplication& app);
    ~ZfxFrameWindow() override;

    // The frame window of the process, or null.
    static ZfxFrameWindow* Get();

    // Opens a view on `doc` and makes it active; null when the document's
    // type has no view factory.
    ZfxViewFrame* OpenView(ZfxObjectShell& doc);
    void ActivateFrame(ZfxViewFrame* frame);
    [[nodiscard]] ZfxViewFrame* GetActiveFrame() const { return m_active; }
    [[nodiscard]] size_t GetFrameCount() const { return m_frames.size(); }
    // Closes the document's views (they go from the event loop).
    void CloseViews(ZfxObjectShell& doc);

    [[nodiscard]] Window& GetDocumentArea() const { return *m_docArea; }
    [[nodiscard]] ZfxStatusBar& GetStatusBar() const { return *m_statusBar; }
    [[nodiscard]] MenuBar* GetFrameMenuBar() const { return m_menuBar.get(); }
    [[nodiscard]] size_t GetObjectBarCount() const { return m_objectBars.size(); }
    [[nodiscard]] ZfxToolBoxManager* GetObjectBar(size_t i) const;
    [[nodiscard]] ZfxToolBoxManager* FindObjectBar(uint16_t slot) const;

    // Child windows by id, made by the factory a module registered.
    void ToggleChildWindow(uint16_t id);
    void SetChildWindow(uint16_t id, bool show);
    [[nodiscard]] bool HasChildWindow(uint16_t id) const;
    [[nodiscard]] ZfxChildWindow* GetChildWindow(uint16_t id) const;

    // Builds menus, bars and status bar again for the active document.
    void RebuildBars();

    void Resize() override;
    bool Close() override;

private:
    [[nodiscard]] ZfxModule* ActiveModule() const;
    void Layout();
    long AccelSelected(Accelerator* accel);
    long UpdateClock(Timer* timer);

    ZfxApplication& m_app;
    std::unique_ptr<Window> m_docArea;
    std::unique_ptr<ZfxStatusBar> m_statusBar;
    std::unique_ptr<MenuBar> m_menuBar;
    std::unique_ptr<ZfxMenuManager> m_menuManager;
    std::unique_ptr<Accelerator> m_accel;
    std::vector<std::unique_ptr<ZfxToolBoxManager>> m_objectBars;
    std::vector<std::unique_ptr<ZfxViewFrame>> m_frames;
    std::map<uint16_t, std::unique_ptr<ZfxChildWindow>> m_childWindows;
    std::unique_ptr<Timer> m_clock;
    ZfxViewFrame* m_active = nullptr;
    const void* m_barsFor = nullptr; // the document type the bars were built for
};

} // namespace qk

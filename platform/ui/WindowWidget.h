// WindowWidget: the Qt widget of a custom-drawn Window. It shows the
// window's backing store and hands every input event to the Window.
#pragma once

#include <QWidget>

#include <cstdint>

namespace qk {

class Window;

class WindowWidget : public QWidget {
public:
    WindowWidget(Window& owner, QWidget* parent);
    void Detach() { m_owner = nullptr; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Asks the window about a drag over it; accepts or ignores the event.
    void QueryDrop(QDropEvent* e);

    Window* m_owner;         // borrowed; null once the Window is gone
    int8_t m_dropAction = 0; // what the last query of a drag chose
};

} // namespace qk

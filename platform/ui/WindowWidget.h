// WindowWidget: the Qt widget of a custom-drawn Window. It shows the
// window's backing store and hands every input event to the Window.
#pragma once

#include <QWidget>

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
    bool focusNextPrevChild(bool next) override;

private:
    Window* m_owner; // borrowed; null once the Window is gone
};

} // namespace qk

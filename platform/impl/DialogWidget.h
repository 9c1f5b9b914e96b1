// Private to the layer's sources: the toolkit side of a dialog, its window and its controls by number.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <unordered_map>

class CWnd;
struct DialogTemplate;
class QPoint;

struct DialogData {
    const DialogTemplate* tmpl = nullptr;
    QDialog* widget = nullptr;
    std::unordered_map<int, QWidget*> controls;
    bool ended = false;
    int result = -1;
};

// A dialog's window: it turns the toolkit's events into the dialog's messages.
class DialogWidget : public QDialog {
public:
    // `owner` gets the window's messages; `data` tells whether the dialog has ended.
    DialogWidget(CWnd* owner, const DialogData* data, QWidget* parent);

    void Disown() { m_owner = nullptr; }
    // Whether the dialog's paint handler runs now.
    bool Painting() const { return m_painting; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool Paint(QEvent* request);
    qint64 FrameNs() const;
    void ShowSystemMenu(const QPoint& where);

    CWnd* m_owner;
    const DialogData* m_data;
    bool m_painting = false;
    bool m_closing = false;
    QElapsedTimer m_sincePaint;  // since the last paint
    QTimer m_frameEnd;           // runs while a paint waits for the frame's end
};

#pragma once

#include <QPixmap>
#include <QPushButton>

namespace tessaloop {

// A push button that shows its picture above its caption, the caption
// wrapped onto as many lines as the button's width needs.
class PictureButton : public QPushButton {
    Q_OBJECT
public:
    PictureButton(const QPixmap& picture, const QString& caption, QWidget* parent = nullptr);

    const QPixmap& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

} // namespace tessaloop

// The splash window shown while the windows are created: a picture and a progress bar.
#pragma once

#include <QWidget>

class QProgressBar;

class TFScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSteps = 17;
    explicit TFScreen(QWidget* parent = nullptr);
    // One step on, repainted, then a pause of pauseMs while events are processed.
    void step(int pauseMs);
    int position() const;

private:
    QProgressBar* bar_;
};

// The splash picture, drawn rather than loaded: LED dots spelling the program's name.
QImage splashPicture(const QSize& size);

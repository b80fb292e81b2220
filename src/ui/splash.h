#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;

namespace varnolt::ui {

// The start-up picture: the first file of Splash/ in the program's folder, framed by a
// thin border, with "Hide this at next startup" at its bottom edge. Created on first
// use and kept, hidden, until the program ends.
class Splash : public QWidget {
  Q_OBJECT

 public:
  explicit Splash(QWidget* parent = nullptr);

  // Shows the picture for its time and hides it again; returns at once when the user
  // turned the splash off or there is no picture.
  void SplashShow();

  void Check1_Click();

  // How the splash waits while it is up: WaitSeconds unless a test puts its own here.
  void setWait(std::function<void(double seconds)> wait);

 private:
  void buildControls();
  void placeControls(QSize pictureTwips);

  QLabel* Image1;
  QCheckBox* Check1;
  QFrame* Line1;
  QFrame* Line2;
  QFrame* Line3;
  QFrame* Line4;
  std::function<void(double)> wait_;
};

// The one splash window.
Splash& splash();

// Waits for the given seconds on a monotonic clock while the event loop keeps running.
void WaitSeconds(double seconds);

}  // namespace varnolt::ui

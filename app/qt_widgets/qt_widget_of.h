#pragma once

// The Qt widgets behind the components of forms.h, for what the neutral
// components leave to the platform: the Qt widget set's own parts, and tests
// that drive the window as the user does.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "widgets/forms.h"

class MemoWidget;
class BoardView;

/// What every Qt part of a control or form is: a holder of its widget.
class QtWidgetHolder {
 public:
  virtual QWidget* Widget() const = 0;

 protected:
  ~QtWidgetHolder() = default;
};

QWidget* QtWidgetOf(const TForm* form);
QWidget* QtWidgetOf(const TControl* control);
QLabel* QtWidgetOf(const TLabel* label);
QLineEdit* QtWidgetOf(const TEdit* edit);
QPushButton* QtWidgetOf(const TButton* button);
QCheckBox* QtWidgetOf(const TCheckBox* box);
QProgressBar* QtWidgetOf(const TProgressBar* bar);
MemoWidget* QtWidgetOf(const TMemo* memo);
BoardView* QtWidgetOf(const TBoardView* view);

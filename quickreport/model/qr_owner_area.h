// QROwnerArea: what a report model needs of the quick-report area that owns
// it. The area redraws when the model changes, answers whether the command
// of a destination kind is enabled, adjusts its views to the report kind and
// gives the resource file made current for the model's host calls (formula
// runs). A model without an area (null) redraws nothing and does not run:
// a run asks the area whether its destination's command is enabled.
#pragma once

#include <cstdint>

class QROwnerArea {
 public:
  virtual ~QROwnerArea();
  // how: 1 after a change of the model.
  virtual void Redraw(int16_t how) = 0;
  virtual bool CommandEnabled(int16_t command) = 0;
  virtual void ReportKindChanged(int32_t kind) = 0;
  // The resource file of the area's context; -1 keeps the current one.
  virtual int16_t ResourceContext() = 0;
};

// Makes the area's resource file current for its lifetime.
class QRResourceContext {
 public:
  explicit QRResourceContext(QROwnerArea* area);
  ~QRResourceContext();
  QRResourceContext(const QRResourceContext&) = delete;
  QRResourceContext& operator=(const QRResourceContext&) = delete;

 private:
  int16_t saved_ = -1;
};

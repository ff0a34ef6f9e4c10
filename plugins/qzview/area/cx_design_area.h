// CXDesignArea: what stands for a QZView area in the form editor, made by
// the package for the editor's events. It keeps the area kind it was made
// for (1, the sheet) in a small property object.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/views/plugin/vdesign_plug_in.h"

// The property object of a design or output area: the area's kind.
struct CXAreaProperties {
  int32_t kind = 1;
};

class CXDesignArea : public VDesignPlugIn {
 public:
  CXDesignArea(const AreaEventBlock* block, int32_t kind)
      : VDesignPlugIn(block), properties_(std::make_unique<CXAreaProperties>(CXAreaProperties{kind})) {}
  int32_t AreaKind() const { return properties_->kind; }

 private:
  std::unique_ptr<CXAreaProperties> properties_;
};

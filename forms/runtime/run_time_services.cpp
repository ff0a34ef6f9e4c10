#include "forms/runtime/run_time_services.h"

Rect RowClipRect = {};

namespace {
FormRunTimeServices gRunTimeServices = {};
}  // namespace

void InstallFormRunTimeServices(const FormRunTimeServices* services) {
  gRunTimeServices = services ? *services : FormRunTimeServices{};
}
const FormRunTimeServices& FormRunTime() { return gRunTimeServices; }

/*
 * Translates plot kinds to names and back through one table, whose order must follow the
 * enumerators of PlotKind.
 */
#include "plots/plot_figure.h"

namespace {
constexpr const char* kKindNames[] = {"ma", "volcano", "qq", "fit"};
}

const char* plot_kind_name(PlotKind kind) { return kKindNames[static_cast<int>(kind)]; }

bool plot_kind_from_name(const std::string& name, PlotKind& kind) {
  for (int k = 0; k < 4; ++k)
    if (name == kKindNames[k]) {
      kind = static_cast<PlotKind>(k);
      return true;
    }
  return false;
}

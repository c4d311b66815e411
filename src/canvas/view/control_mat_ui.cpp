#include "canvas/view/control_mat_ui.h"

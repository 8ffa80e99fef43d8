// Figures are compared bit for bit across builds, so every float operation must
// round once, in its own type, as IEEE 754 says. Contraction is turned off in the
// build; these stop a build whose other flags would still change a result.

#include <cfloat>

static_assert(FLT_EVAL_METHOD == 0,
              "float and double must be evaluated in their own precision (SSE, not -mfpmath=387)");
static_assert(__GCC_IEC_559 > 0,
              "IEEE 754 semantics are required: no -ffast-math, -Ofast or other unsafe-math flags");

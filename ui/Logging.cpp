#include "Logging.h"

Q_LOGGING_CATEGORY(lcAbout, "gauntry.about")

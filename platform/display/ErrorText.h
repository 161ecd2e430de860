#pragma once

#include <QString>
#include <string>

#include "ErrorMessage.h"

namespace gravlok {

// The error box's text for a message, by the rule of ErrorMessage.h.
QString ErrorText(const QString& message);

}  // namespace gravlok

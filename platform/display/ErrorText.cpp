/*
 * Converts to std::string and back around ErrorText's std::string overload.
 */
#include "ErrorText.h"

namespace gravlok {

QString ErrorText(const QString& message) {
    return QString::fromStdString(ErrorText(message.toStdString()));
}

}  // namespace gravlok

/*
 * Rethrows the error to pick its text by type, ApiException before its base class; null gives an
 * empty text.
 */
#include "api_exception.h"

QString errorText(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unexpected error");
    }
    return {};
}

#pragma once

// The portal's signed-in links: a page of the portal's own web application
// (such as "add-client"), opened in the system browser.

#include <QPointer>
#include <QString>

#include <QCoroTask>

class AppContext;

// Asks the portal for the section's link and opens it when the system can.
// An empty link, or one the system cannot open, does nothing. Answers the
// text of what failed, or an empty text.
[[nodiscard]] QCoro::Task<QString> openPortalPage(QPointer<AppContext> app, QString section);

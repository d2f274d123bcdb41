#pragma once

// What the sign-in and registration forms share: the busy and spinner flags
// derived from the authentication store, the shared error line, Google
// sign-in through the system browser, and the move home once the store
// reports the user signed in.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;
class AuthNotifier;

class AccountFormController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool busy READ busy NOTIFY statusChanged)
    Q_PROPERTY(bool showSpinner READ showSpinner NOTIFY statusChanged)
    Q_PROPERTY(QString errorLine READ errorLine NOTIFY statusChanged)
    Q_PROPERTY(bool googleInProgress READ googleInProgress NOTIFY statusChanged)

public:
    // The authentication store's status is loading, or a Google sign-in runs.
    [[nodiscard]] bool busy() const;
    // The main button's spinner: the store is loading, not for Google.
    [[nodiscard]] bool showSpinner() const;
    // The store's error text while its status is error; it belongs to the
    // shared state, not to this form.
    [[nodiscard]] QString errorLine() const;
    [[nodiscard]] bool googleInProgress() const { return m_googleInProgress; }

    // Signs in with a Google account through the system browser.
    Q_INVOKABLE void googleSignIn();

signals:
    void statusChanged();
    // The user is signed in: the home screen takes the whole stack.
    void authenticated();

protected:
    explicit AccountFormController(QObject *parent = nullptr);

    [[nodiscard]] AuthNotifier *auth() const { return m_auth; }

private:
    QCoro::Task<> runGoogleSignIn();
    void setGoogleInProgress(bool inProgress);
    void onAuthChanged();

    QPointer<AppContext> m_app;
    QPointer<AuthNotifier> m_auth;
    bool m_googleInProgress = false;
};

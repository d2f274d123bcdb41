// Arbitrary bytes as what a connection to the sign-in listener sends, read
// as it arrives (a first piece, then all of it) and answered.

#include "desktop_google_auth.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using State = DesktopGoogleAuth::RequestHead::State;
    const QByteArray received = bytesOf(data, size);
    static_cast<void>(DesktopGoogleAuth::readRequestHead(received.left(received.size() / 2)));
    const auto head = DesktopGoogleAuth::readRequestHead(received);
    if (head.state != State::Complete)
        return 0;
    const auto answer = DesktopGoogleAuth::answerFor(head, QStringLiteral("n0nce"),
                                                     QUrl(QStringLiteral("https://portal.example")));
    // Only a token that carries the nonce may end the sign-in with a token.
    if (answer.token && !DesktopGoogleAuth::tokenMatchesNonce(*answer.token, QStringLiteral("n0nce")))
        __builtin_trap();
    return 0;
}

// The game-server connection for scripts. Handlers are Lua functions, set
// through write-only properties; bodies are Lua strings.

#include "net/SocketConnection.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/NetFaultsShared.h"

namespace orv {

namespace {

// A write-only property: reads give nil.
template <auto Handler>
auto HandlerSetter() {
    using F = std::remove_cvref_t<decltype(std::declval<SocketConnection&>().*Handler)>;
    // F is the declared type of the handler member. Applying a member pointer to an lvalue yields
    // a reference, so remove_cvref_t strips it and the setter takes its own copy, which it can
    // then move into place. The member is a template argument, so the lambda captures nothing. An
    // assignment replaces the earlier handler, so each event has one at a time.
    return [](SocketConnection& sc, F handler) { sc.*Handler = std::move(handler); };
}
// The getter half that the handler properties share. A stored handler is a C++ callable and not
// the Lua function it came from, so there is nothing useful to read back.
constexpr auto kNoRead = [](const SocketConnection&) { return nullptr; };

}  // namespace

// Registers the connection in the order a script uses it: create, set host, port and handlers,
// connect, send, and finally disconnect or dispose. Handlers belong before Connect, because its
// outcome comes through them and not as a return value; one set too late can miss it.
void BindSocketConnection(bind::Registry& registry) {
    using SC = SocketConnection;
    // Settings such as Host, Port and the time-outs go through setters on the connection. The
    // units differ: SendTimeout is in milliseconds and ConnectionTimeout in seconds, so five
    // seconds is 5000 for the first and 5 for the second. Disconnect and Dispose are not
    // interchangeable either, as a disposed connection is finished.
    registry.Class<SC>("SocketConnection", "A TCP connection to the game server.")
        .Static("Create", &SC::Create, "A new connection on an object of its own.")
        .Method("Connect", &SC::Connect, "Connects; the outcome arrives through the handlers.")
        .Method("NextSequence", &SC::NextSequence, "The next sequence number (never 0).")
        .Method(
            "Send",
            [](SC& sc, std::uint16_t type, std::uint32_t sequence, engine::Bytes body) {
                // The body arrives by value and is moved on, so a large message is not copied
                // again here. The sequence number is the script's to supply, usually from
                // NextSequence; this call does not draw one itself. The type has 16 bits and the
                // sequence 32, which bounds what a script can pass.
                sc.Send(type, sequence, std::move(body));
            },
            "Queues one frame with a body (a string).")
        .Method("CancelCurrentSend", &SC::CancelCurrentSend, "Drops the frame that timed out.")
        .Method("ResumeSend", &SC::ResumeSend, "Resumes sending after a time-out.")
        .Method("Disconnect", &SC::Disconnect, "Closes; with true also reports Disconnected.")
        .Method("Dispose", &SC::Dispose, "Ends the connection for good.")
        .Property(
            "Faults", [](const SC& sc) { return sc.Faults(); },
            [](SC& sc, const engine::NetFaults& faults) { sc.SetFaults(faults); },
            "Network faults from the next Connect on (a table, as NetFaults.SetDefault).")
        .Property(
            "Host", &SC::Host, [](SC& sc, const std::string& h) { sc.SetHost(h); },
            "The server's host.")
        .Property("Port", &SC::Port, &SC::SetPort, "The server's port.")
        .Property("SendTimeout", &SC::SendTimeout, &SC::SetSendTimeout,
                  "Write time-out in milliseconds.")
        .Property("ConnectionTimeout", &SC::ConnectionTimeout, &SC::SetConnectionTimeout,
                  "Connect time-out in seconds.")
        .Property("MaxMessageSize", &SC::MaxMessageSize, &SC::SetMaxMessageSize,
                  "Largest body accepted from the server.")
        .ReadOnly("IsSocketConnected", &SC::IsSocketConnected, "Whether it is connected.")
        .ReadOnly("IsSocketAlive", &SC::IsSocketAlive, "Connected and the peer still there.")
        .ReadOnly("IsClosed", &SC::IsClosed, "Whether it is closed.")
        .ReadOnly("IsDisposed", &SC::IsDisposed, "Whether it is disposed.")
        .ReadOnly("LastSendTime", &SC::LastSendTime, "Game time of the last send.")
        .ReadOnly("LastReceiveTime", &SC::LastReceiveTime, "Game time of the last receive.")
        .Property("OnSocketConnected", kNoRead, HandlerSetter<&SC::OnSocketConnected>(),
                  "function(sc): connected.")
        .Property("OnSendTimedout", kNoRead, HandlerSetter<&SC::OnSendTimedout>(),
                  "function(sc): a write timed out.")
        .Property("OnConnectTimedout", kNoRead, HandlerSetter<&SC::OnConnectTimedout>(),
                  "function(sc): the connect timed out.")
        .Property("OnSocketDisconnected", kNoRead, HandlerSetter<&SC::OnSocketDisconnected>(),
                  "function(sc): disconnected.")
        .Property("OnSocketError", kNoRead, HandlerSetter<&SC::OnSocketError>(),
                  "function(sc, errorText): an error.")
        .Property("OnSocketMessage", kNoRead, HandlerSetter<&SC::OnSocketMessage>(),
                  "function(sc, messageID, sequenceIDf, sequenceIDb, body): a message.");
}

}  // namespace orv

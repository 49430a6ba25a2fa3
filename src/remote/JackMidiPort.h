#pragma once

// A JACK client with one MIDI input port, for Gigdeck's MIDI input on JACK.
//
// The client is deactivated before its port goes: once the destructor has begun, JACK's
// process thread has returned for good, so a message arriving while the input closes (at
// exit, on a change of source, when the server goes) can never read a port that is gone.
//
// Threads: the handler runs on JACK's process thread with the bytes of one message; the
// shutdown callback on a JACK thread when the server goes away. Everything else is for the
// thread that opened the port.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>

struct _jack_client;
struct _jack_port;

class JackMidiPort
{
public:
    using Handler = void (*)(const unsigned char *bytes, std::size_t size, void *context);
    using ShutdownHandler = void (*)(void *context);

    // Opens the client (JACK renames it when the name is taken) and its port, and activates
    // it. Null when no server answers or the port cannot be made; a server is never started.
    static std::unique_ptr<JackMidiPort> Open(const char *clientName, const char *portName,
                                              Handler onMessage, ShutdownHandler onShutdown,
                                              void *context);
    ~JackMidiPort();

    JackMidiPort(const JackMidiPort &) = delete;
    JackMidiPort &operator=(const JackMidiPort &) = delete;

    // "client:port", with the name JACK gave the client.
    QString PortName() const { return m_strPortName; }

    // Full names of the MIDI outputs of every client, ours excluded.
    QStringList Sources() const;
    bool IsConnectedFrom(const QString &source) const;
    bool ConnectFrom(const QString &source);
    void DisconnectFrom(const QString &source);

private:
    JackMidiPort(_jack_client *client, Handler onMessage, void *context);
    static int Process(unsigned int frames, void *self);

    _jack_client *m_pClient;
    _jack_port *m_pPort = nullptr;
    Handler m_OnMessage;
    void *m_pContext;
    QString m_strPortName;
};

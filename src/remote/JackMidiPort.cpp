/*
 * Opens a JACK client in a fixed order (client, port, port name, callbacks, activation) and yields
 * either a finished object or null. From activation on, JACK calls Process on its own thread, and
 * that passes the events of each cycle to the handler given to Open. The connection methods work
 * beside that callback and address ports by full name, using the name stored at opening for our
 * end.
 */
#include "remote/JackMidiPort.h"

#include <cerrno>
#include <jack/jack.h>
#include <jack/midiport.h>

std::unique_ptr<JackMidiPort> JackMidiPort::Open(const char *clientName, const char *portName,
                                                 Handler onMessage, ShutdownHandler onShutdown,
                                                 void *context)
{
    jack_status_t status;
    jack_client_t *client = jack_client_open(clientName, JackNoStartServer, &status);
    if (!client)
        return nullptr;
    // The object owns the client from here, so the early returns below close it through the
    // destructor.
    std::unique_ptr<JackMidiPort> port(new JackMidiPort(client, onMessage, context));
    port->m_pPort =
        jack_port_register(client, portName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (!port->m_pPort)
        return nullptr;
    port->m_strPortName = QString::fromUtf8(jack_port_name(port->m_pPort));
    // Callbacks are set before activation because JACK does not accept them on an active client.
    // The raw pointer stays good after the return, since moving the unique_ptr does not move the
    // object.
    jack_set_process_callback(client, &JackMidiPort::Process, port.get());
    if (onShutdown)
        jack_on_shutdown(client, onShutdown, context);
    if (jack_activate(client) != 0)
        return nullptr;
    return port;
}

JackMidiPort::JackMidiPort(jack_client_t *client, Handler onMessage, void *context)
    : m_pClient(client), m_OnMessage(onMessage), m_pContext(context)
{
}

JackMidiPort::~JackMidiPort()
{
    // Deactivating waits for the process thread to leave the callback; only then may the
    // port go. Closing the client takes its port with it.
    jack_deactivate(m_pClient);
    jack_client_close(m_pClient);
}

int JackMidiPort::Process(jack_nframes_t frames, void *self)
{
    auto *port = static_cast<JackMidiPort *>(self);
    void *buffer = jack_port_get_buffer(port->m_pPort, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        // The bytes lie in JACK's buffer and last only for this cycle, so the handler must take
        // what it needs before it returns.
        if (jack_midi_event_get(&event, buffer, i) == 0)
            port->m_OnMessage(event.buffer, event.size, port->m_pContext);
    }
    return 0;
}

QStringList JackMidiPort::Sources() const
{
    QStringList names;
    const char **ports =
        jack_get_ports(m_pClient, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    // JACK returns null rather than an empty array when no port matches; otherwise a null entry
    // ends the array.
    for (const char **p = ports; p && *p; ++p) {
        jack_port_t *source = jack_port_by_name(m_pClient, *p);
        // A port that went after the listing has no handle and stays in the list; only one known
        // to be ours is left out.
        if (!source || !jack_port_is_mine(m_pClient, source))
            names.append(QString::fromUtf8(*p));
    }
    if (ports)
        jack_free(ports);
    return names;
}

bool JackMidiPort::IsConnectedFrom(const QString &source) const
{
    return jack_port_connected_to(m_pPort, source.toUtf8().constData()) != 0;
}

bool JackMidiPort::ConnectFrom(const QString &source)
{
    const int result =
        jack_connect(m_pClient, source.toUtf8().constData(), m_strPortName.toUtf8().constData());
    // EEXIST means the two ports were already connected, so asking twice still succeeds.
    return result == 0 || result == EEXIST;
}

void JackMidiPort::DisconnectFrom(const QString &source)
{
    jack_disconnect(m_pClient, source.toUtf8().constData(), m_strPortName.toUtf8().constData());
}

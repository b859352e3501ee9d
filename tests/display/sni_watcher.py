"""A StatusNotifier watcher with a host, as a KDE or GNOME panel provides,
for the tray tests.  Run it under dbus-run-session: it owns
org.kde.StatusNotifierWatcher on that bus, answers that a host is
registered, and writes one JSON line per event to the file named by its
argument: first {"event": "ready", "address": ..., "pid": ...}, then
{"event": "item", "sender": ..., "path": ...} for each registered item.
SIGUSR1 gives the name up, as a panel that quits does.  It ends by itself after --lifetime seconds, so it never outlives a test.
"""
import argparse
import json
import os

from gi.repository import Gio, GLib

INTERFACE = """<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
</interface></node>"""
PATH = "/StatusNotifierWatcher"
NAME = "org.kde.StatusNotifierWatcher"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("--lifetime", type=float, default=600)
    args = parser.parse_args()
    log = open(args.log, "a", buffering=1)
    items = []
    loop = GLib.MainLoop()

    def write(**event):
        log.write(json.dumps(event) + "\n")

    def on_call(bus, sender, path, interface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            service = params.unpack()[0]
            # Items name either their object path (then the caller is the
            # service) or a bus name (then the path is the usual one).
            if service.startswith("/"):
                item = (sender, service)
            else:
                item = (service, "/StatusNotifierItem")
            items.append("%s%s" % item)
            write(event="item", sender=item[0], path=item[1])
            bus.emit_signal(None, PATH, NAME, "StatusNotifierItemRegistered",
                            GLib.Variant("(s)", ("%s%s" % item,)))
        invocation.return_value(None)

    def on_get(bus, sender, path, interface, prop):
        if prop == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", items)
        if prop == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def on_bus(bus, name):
        info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
        bus.register_object(PATH, info, on_call, on_get, None)

    def on_name(bus, name):
        write(event="ready", address=os.environ["DBUS_SESSION_BUS_ADDRESS"], pid=os.getpid())

    owner = Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus,
                             on_name, lambda *a: loop.quit())

    def panel_quits():
        Gio.bus_unown_name(owner)
        write(event="gone")
        return GLib.SOURCE_REMOVE

    GLib.timeout_add(int(args.lifetime * 1000), loop.quit)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)  # SIGTERM
    # SIGUSR1: the panel quits, the bus stays.
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 10, panel_quits)
    loop.run()


if __name__ == "__main__":
    main()

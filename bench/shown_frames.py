#!/usr/bin/env python3
"""Prints a line each time an X window is painted (a damage report), until stdin closes. Runs
beside a benchmark to count the frames a person actually sees, which the page's animation frames
can outnumber."""
import ctypes
import os
import select
import sys

REPORT_NON_EMPTY = 3


def main(xid: int) -> int:
    x11 = ctypes.CDLL("libX11.so.6")
    damage_lib = ctypes.CDLL("libXdamage.so.1")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    damage_lib.XDamageQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 2
    damage_lib.XDamageCreate.restype = ctypes.c_ulong
    damage_lib.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
    damage_lib.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]

    display = x11.XOpenDisplay(None)
    if not display:
        print("no X display", file=sys.stderr)
        return 1
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not damage_lib.XDamageQueryExtension(display, ctypes.byref(event_base), ctypes.byref(error_base)):
        print("the X server has no damage extension", file=sys.stderr)
        return 1
    damage = damage_lib.XDamageCreate(display, xid, REPORT_NON_EMPTY)
    x11.XFlush(display)
    print("ready", flush=True)
    event = (ctypes.c_long * 24)()
    connection = x11.XConnectionNumber(display)
    while True:
        readable, _, _ = select.select([connection, sys.stdin], [], [])
        if sys.stdin in readable and not os.read(sys.stdin.fileno(), 4096):
            return 0
        while x11.XPending(display):
            x11.XNextEvent(display, event)
            if ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0] == event_base.value:
                print("paint", flush=True)
                # Reports again on the next paint only once this one is taken off.
                damage_lib.XDamageSubtract(display, damage, 0, 0)
                x11.XFlush(display)


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1], 0)))

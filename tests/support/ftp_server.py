#!/usr/bin/python3
"""A local FTP server for the tests: one user, one root folder, a free port on
127.0.0.1 printed as "PORT <n>" on the first line of standard output.

--encoding names the code page in which the server reads file names (cp932
for a Japanese server). --drop names a file: the server closes the control
connection in the middle of receiving it, as a failing server would.
--ignore-case makes names match whatever their letter case, as on a Windows
server: a name that differs only in case from an existing one is that file.
--slow names a file whose upload the server answers half a second late.
--fail-write names a file whose upload the server receives whole and then
answers "451 Failure writing to local file.", as a server whose disk is full.
--refuse-after NAME[:CODE] receives the whole upload of NAME, keeps only the
first half of it on disk and then answers with that code (426 unless told),
as a server that gave up on the file after the client had sent it all; it
may be given more than once.
--list-also adds a line to every name listing (NLST) as it stands, as a
server that lists paths or entries of other folders does.
--idle hangs up on a client silent that many seconds, after "421"; with
--idle-stays-open the server only says "421" and keeps the connection.
--cut-data names a file whose data connection the server closes after the
first bytes, leaving the control connection open. Passive data connections
then take in at most 64 KiB ahead of the server's reading.
--late-after answers the first command after a silence that long with
"421" and hangs up, as a server whose idle time-out fired while the command
was on its way; with --late-quietly it hangs up without a word.
--refuse-size answers SIZE "502 Command not implemented.", as a server that
knows no such command; --hang-size never answers it at all, as a server
that lost the command, while it answers every other.
--port listens on that port (0: a free one), to come back where a stopped
server was."""
import argparse
import logging
import os
import socket
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler, PassiveDTP
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="quillby")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--encoding", default="cp932")
    parser.add_argument("--drop", default="")
    parser.add_argument("--ignore-case", action="store_true")
    parser.add_argument("--slow", default="")
    parser.add_argument("--fail-write", default="")
    parser.add_argument("--refuse-after", action="append", default=[])
    parser.add_argument("--list-also", action="append", default=[])
    parser.add_argument("--idle", type=float, default=0)
    parser.add_argument("--idle-stays-open", action="store_true")
    parser.add_argument("--cut-data", default="")
    parser.add_argument("--late-after", type=float, default=0)
    parser.add_argument("--late-quietly", action="store_true")
    parser.add_argument("--refuse-size", action="store_true")
    parser.add_argument("--hang-size", action="store_true")
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    refusals = {}
    for entry in args.refuse_after:
        name, _, code = entry.partition(":")
        refusals[name] = int(code or 426)
    refusal_texts = {426: "Connection closed; transfer aborted.",
                     451: "Requested action aborted: local error in processing.",
                     452: "Insufficient storage space in system.",
                     552: "Exceeded storage allocation."}

    class FailingWrites(DTPHandler):
        def close(self):
            name = os.path.basename(self.file_obj.name) if self.file_obj is not None else ""
            if not self._closed and self.receive and args.fail_write and name == args.fail_write:
                self._resp = ("451 Failure writing to local file.", logging.debug)
            # Only a transfer the client finished is refused: the reply
            # comes after the server has read every byte.
            if (not self._closed and self.receive and self.transfer_finished and name in refusals
                    and not self.file_obj.closed):
                self.file_obj.flush()
                self.file_obj.truncate(self.file_obj.tell() // 2)
                code = refusals[name]
                self._resp = ("%d %s" % (code, refusal_texts.get(code, "Transfer refused.")), logging.debug)
            super().close()

    class Handler(FTPHandler):
        encoding = args.encoding
        dtp_handler = FailingWrites

        def decode(self, data):
            return data.decode(self.encoding, "replace")

        # pyftpdlib writes name listings in UTF-8 whatever it reads names in;
        # a Japanese server lists them in its own code page.
        def push_dtp_data(self, data, isproducer=False, file=None, cmd=None):
            if cmd == "NLST" and isinstance(data, bytes):
                data = data.decode("utf8", "replace").encode(self.encoding, "replace")
                for line in args.list_also:
                    data += line.encode(self.encoding) + b"\r\n"
            return super().push_dtp_data(data, isproducer, file, cmd)

        def ftp_STOR(self, file, mode="w"):
            if args.drop and os.path.basename(file) == args.drop:
                self.close()
                return None
            if args.slow and os.path.basename(file) == args.slow:
                time.sleep(0.5)
            return super().ftp_STOR(file, mode)

        def ftp_SIZE(self, path):
            if args.refuse_size:
                self.respond("502 Command not implemented.")
                return None
            if args.hang_size:
                return None
            return super().ftp_SIZE(path)

        last_heard = 0
        said_timeout = False
        idle_check = None

        def on_connect(self):
            self.last_heard = time.monotonic()
            # pyftpdlib's own idle timer does not fire once a client has
            # logged on: the silence is measured here.
            if args.idle:
                self.idle_check = self.ioloop.call_every(0.05, self.check_idle)

        def check_idle(self):
            if self.data_channel is not None or self.said_timeout:
                return
            if time.monotonic() - self.last_heard >= args.idle:
                self.said_timeout = args.idle_stays_open
                self.handle_timeout()

        def close(self):
            if self.idle_check is not None:
                self.idle_check.cancel()
                self.idle_check = None
            return super().close()

        def _on_dtp_close(self):
            self.last_heard = time.monotonic()
            return super()._on_dtp_close()

        def pre_process_command(self, line, cmd, arg):
            silent = time.monotonic() - self.last_heard
            self.last_heard = time.monotonic()
            self.said_timeout = False
            if args.late_after and silent >= args.late_after:
                if args.late_quietly:
                    self.close()
                    return None
                self.respond("421 Timeout.")
                self.close_when_done()
                return None
            return super().pre_process_command(line, cmd, arg)

        def handle_timeout(self):
            if not args.idle_stays_open:
                return super().handle_timeout()
            self.respond("421 Control connection timed out.")

    class CuttingDTP(FailingWrites):
        def handle_read(self):
            super().handle_read()
            name = os.path.basename(getattr(self.file_obj, "name", ""))
            if self.receive and name == args.cut_data and not self._closed:
                self._resp = ("426 Connection closed; transfer aborted.", logging.debug)
                self.close()

        handle_read_event = handle_read

    class NarrowPassiveDTP(PassiveDTP):
        # A fixed receive buffer stops the kernel widening the window of a
        # connection the server is slow to read: how much a client can hand
        # over before the cut then depends on its own buffer alone.
        def listen(self, num):
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 64 * 1024)
            return super().listen(num)

    class FoldingFS(AbstractedFS):
        # Each level of the path takes the existing entry of that name in
        # any letter case; an exact match wins.
        def ftp2fs(self, ftppath):
            real = super().ftp2fs(ftppath)
            rel = os.path.relpath(real, self.root)
            if rel == "." or rel.startswith(".."):
                return real
            path = self.root
            for part in rel.split(os.sep):
                try:
                    names = os.listdir(path)
                except OSError:
                    names = []
                if part not in names:
                    part = next((n for n in names if n.lower() == part.lower()), part)
                path = os.path.join(path, part)
            return path

    if args.cut_data:
        Handler.dtp_handler = CuttingDTP
        Handler.passive_dtp = NarrowPassiveDTP
    if args.ignore_case:
        Handler.abstracted_fs = FoldingFS
    Handler.authorizer = authorizer
    Handler.banner = "test server ready."
    Handler.auth_failed_timeout = 0.05
    Handler.passive_ports = None
    server = FTPServer(("127.0.0.1", args.port), Handler)
    print("PORT %d" % server.address[1], flush=True)
    try:
        server.serve_forever(handle_exit=True)
    finally:
        server.close_all()


if __name__ == "__main__":
    sys.exit(main())

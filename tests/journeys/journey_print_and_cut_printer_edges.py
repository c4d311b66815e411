"""Print and cut on a real printer's landscape page: marks the printer cannot reach are warned about.

The machine has one printer, on a private print server: an A4 printer that cannot print the last
half inch (12.7 mm) of the upright sheet's bottom edge, and 3 mm elsewhere. The user imports a
drawing, places it half an inch from the mat's top-left corner, so that its registration marks
stand a quarter inch (6.35 mm) inside the sheet's left and top edges, chooses Print and Cut in the
cut window, and prints on that printer with the page turned to landscape in its properties.

Turned, the sheet's wide bottom edge lies at a side of the landscape page, where a quarter-inch
mark would be cut off by the printer; so the program must say that the marks do not fit the
printable area before anything is printed.
"""

import os
import shutil
import socket
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from journey_print_and_cut_sheet import WIZARD_PRINT, show_print_and_cut, start_with_design  # noqa: E402
from marlo_session import SKIPPED, Session, parse_arguments, write_squares  # noqa: E402

# Where things are, in pixels from the top-left corner of their window's content, at 1366x768.
POSITION_X, POSITION_Y = (1206, 101), (1206, 129)
PRINT_PROPERTIES, PRINT_BUTTON = (276, 61), (201, 159)
PROPERTIES_LANDSCAPE = (41, 237)
PROPERTIES_OK_FROM_CORNER = (138, 27)  # from the bottom-right corner of the properties' content

# Our own description of the printer: A4, printable from 3 mm in at the top and sides and from
# 12.7 mm (36 points) in at the bottom of the upright sheet.
PRINTER_DESCRIPTION = """*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PAPER.PPD"
*Manufacturer: "Marlo Tests"
*Product: "(Paper Printer)"
*ModelName: "Marlo Tests Paper Printer"
*ShortNickName: "Paper Printer"
*NickName: "Marlo Tests Paper Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "8.5 36 586.5 833.5"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
"""


def print_queue(name, device, option=None):
    """The printers.conf entry of a queue that sends its jobs to `device` and gives up a job its
    device fails; `option` is a default of its jobs ("NAME VALUE")."""
    return (f"<Printer {name}>\nInfo {name}\nDeviceURI {device}\nState Idle\nAccepting Yes\n"
            f"Shared No\nErrorPolicy abort-job\n" + (f"Option {option}\n" if option else "") + "</Printer>\n")


class PrinterSession(Session):
    """A session whose program sees one private print server instead of none."""

    print_server = None

    def environment(self):
        env = super().environment()
        if self.print_server:
            env["CUPS_SERVER"] = self.print_server
        return env

    def cut_squares_through(self, queue):
        """Starts the program with a cutter model reached through a print queue, imports four
        squares and presses Cut in the Cut window with that queue chosen."""
        drawing = self.work / "squares.svg"
        write_squares(drawing, 4, columns=2, pitch=400, side=300, inches=2, units=1000)
        self.start_program()
        self.add_cutter_model("Kestra")  # the first Kestra model, which is reached through a print queue
        self.import_file(drawing)
        self.wait_window(r"^\*.* - Marlo$", "the imported drawing")
        self.choose_connection(self.open_cut_window(), "Printer", queue)
        self.key("Tab", "Return")

    def start_print_server(self, printers=None, backends=None):
        """cupsd on the loopback, below the session's private folder, with the one printer or the
        queues of `printers` (the print server's printers.conf, where PRINT_SERVER_PORT stands for
        the server's port); `backends` maps the name of each backend those queues use to its
        script."""
        if shutil.which("cupsd") is None:
            print("no print server (cupsd) on this machine: the journey cannot run")
            sys.exit(SKIPPED)
        root = self.private / "cups"
        for folder in ("spool", "cache", "state", "log", "tmp", "ppd", "serverbin"):
            (root / folder).mkdir(parents=True)
        os.chmod(root, 0o755)
        os.symlink("/usr/lib/cups/daemon", root / "serverbin" / "daemon")
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        (root / "cupsd.conf").write_text(
            f"Listen 127.0.0.1:{port}\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
            "<Location />\n  Order allow,deny\n  Allow from 127.0.0.1\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
        (root / "cups-files.conf").write_text("".join(f"{key} {value}\n" for key, value in (
            ("ServerRoot", root), ("RequestRoot", root / "spool"), ("CacheDir", root / "cache"),
            ("StateDir", root / "state"), ("TempDir", root / "tmp"), ("ServerBin", root / "serverbin"),
            ("DataDir", "/usr/share/cups"), ("ErrorLog", root / "log" / "error_log"),
            ("AccessLog", root / "log" / "access_log"), ("PageLog", root / "log" / "page_log"),
            ("Printcap", root / "printcap"))))
        (root / "ppd" / "Paper.ppd").write_text(PRINTER_DESCRIPTION)
        (root / "printers.conf").write_text(printers.replace("PRINT_SERVER_PORT", str(port)) if printers else (
            "<DefaultPrinter Paper>\nInfo Paper\nDeviceURI file:/dev/null\nState Idle\nAccepting Yes\n"
            "Shared No\n</DefaultPrinter>\n"))
        for name, script in (backends or {}).items():
            (root / "serverbin" / "backend").mkdir(mode=0o755, exist_ok=True)
            backend = root / "serverbin" / "backend" / name
            backend.write_text(script)
            backend.chmod(0o700)
        server = self.start_helper(["cupsd", "-f", "-c", str(root / "cupsd.conf"), "-s",
                                    str(root / "cups-files.conf")],
                                   stdout=subprocess.DEVNULL, stderr=open(self.out / "cupsd.log", "w"))

        def listening():
            if server.poll() is not None:
                raise RuntimeError(f"cupsd ended with status {server.returncode}")
            with socket.socket() as connection:
                return connection.connect_ex(("127.0.0.1", port)) == 0
        self.wait_until("the private print server", listening)
        self.print_server = f"127.0.0.1:{port}"


def open_print_window(s):
    """With the private print server started: the drawing imported and placed half an inch from
    the mat's top-left corner, Print and Cut chosen in the cut window, and Print in the
    print-and-cut window; returns the print window."""
    s.start_print_server()
    main_window = start_with_design(s)
    for field in (POSITION_X, POSITION_Y):
        s.click_content(main_window, *field, repeat=3)
        s.type("0.5")
        s.key("Return")

    cut = s.open_cut_window()
    wizard = show_print_and_cut(s, cut)
    s.click_content(wizard, *WIZARD_PRINT)
    return s.focus(r"^Print$", "the print window")


def main():
    arguments = parse_arguments(__doc__)
    with PrinterSession(arguments.marlo, arguments.out, arguments.limit, window_manager=True) as s:
        printer = open_print_window(s)
        s.click_content(printer, *PRINT_PROPERTIES)
        properties = s.focus(r"^Printer Properties$", "the printer's properties")
        s.click_content(properties, *PROPERTIES_LANDSCAPE)
        # The window grows once the page is turned: its OK is found from where it now ends.
        properties = s.focus(r"^Printer Properties$", "the printer's properties")
        _, _, width, height = s.content_of(properties)
        right, bottom = PROPERTIES_OK_FROM_CORNER
        s.click_content(properties, width - right, height - bottom)
        s.wait_closed(r"^Printer Properties$", "the printer's properties")
        s.click_content(s.focus(r"^Print$", "the print window"), *PRINT_BUTTON)

        s.focus(r"^Registration Marks$", "the warning that the marks do not fit the printable area")
        s.screenshot("warned.png")
        s.key("Escape")  # Cancel: nothing is printed
        s.wait_closed(r"^Registration Marks$", "the warning")


if __name__ == "__main__":
    main()

"""The real program on a virtual KWin 5.27 (KDE Plasma) as a native Wayland client, driven over AT-SPI:
the error dialog opens over the program's window, and Cancel ends the program with status 0."""

import unittest

import atspi
from desktop_session import DesktopTest
from kwin import KWin


class KWinTest(DesktopTest):
    @classmethod
    def setUpClass(cls):
        cls.desktop = KWin().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.__exit__(None, None, None)

    def test_the_dialog_opens_over_the_window_and_cancel_ends_with_status_0(self):
        self.start()
        window, box, _, alert = self.open_dialog()
        self.assert_centred_over(box, window)
        atspi.press(atspi.wait_for_one(alert, "push button", "Cancel"))
        self.assertEqual(self.app.wait(timeout=20), 0)


if __name__ == "__main__":
    unittest.main()

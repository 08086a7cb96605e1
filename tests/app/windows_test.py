"""The Windows build, kruhy.exe, under Wine on a private X server: the window tests of the Linux
program where they apply to both, and the ones that only Wine can run.

The classes take the Linux tests' own methods, so both programs meet the same expectations through the
same window description (form1.py). One Wine session (an X server and a prefix, prepared once) serves
the whole file; each test starts the program afresh and ends what it started.
"""

import os
import subprocess
import unittest

import dialog_test
import exit_status_test
import frames_test
import keyboard_test
import scaled
import window_test
from form1 import (BLUE, BUTTON1, BUTTON2, BUTTON3, BUTTON4, CLIENT_SIZE, DIALOG_TITLE, EDIT1, EDIT2, IMAGE1,
                   POSITION, RED, TITLE, WHITE, YELLOW, WindowTest, ball_path, centre, disc_interior, near)
from wine import WINDOWS_PROGRAM, WINDOWS_WITHOUT_LAYOUT, OnWine, Wine, require, wait_for_exit
from xharness import BUILD, Picture, wait_for

# The report's lines after the message, as the dialog's text holds them.
REPORT_TAIL = "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Cancel to kill the program."
MISSING_LAYOUT = ("Form resource TForm1 not found. For resourceless forms CreateNew constructor must be used. "
                  "See the global variable RequireDerivedFormResource.")


def setUpModule():
    # Before the prefix is prepared, so that a missing build fails at once.
    require(WINDOWS_PROGRAM)
    require(WINDOWS_WITHOUT_LAYOUT)
    OnWine.begin_session()


class StartTest(OnWine, WindowTest):
    def test_the_window_at_start(self):
        form = self.start()
        left, top, width, height = self.x.geometry(form)
        self.assertEqual((width, height), CLIENT_SIZE)
        # The stored place is the frame's: the client area lies the frame's border and the title bar
        # further in.
        self.assertTrue(POSITION[0] < left <= POSITION[0] + 16 and POSITION[1] < top <= POSITION[1] + 64,
                        (left, top))
        self.assertEqual([name for _, name in self.x.windows()], [TITLE])
        self.wait_for_surface(lambda p: p.all(WHITE), "the white drawing area")   # the first paint
        before = self.x.steady_grab(form)
        self.assertTrue(before.crop(*IMAGE1).all(WHITE))
        # Longer than the pictures' period: nothing moves until a button is activated.
        self.assert_stays(before.crop(*IMAGE1))
        self.assertEqual(self.x.grab(form), before)

    def test_the_window_icon_is_the_basic_picture(self):
        # Wine hands the X server the window's two icons, the big and the small one, of the six that
        # the program holds: they are the program's picture at 32 and 16 pixels, as the build drew it.
        form = self.start()
        icons = {icon.width: icon for icon in self.x.icons(form)}
        self.assertEqual(sorted(icons), [16, 32])
        for size, icon in icons.items():
            built, _ = Picture.load_png(os.path.join(BUILD, "data", "icons", f"{size}.png"))
            self.assertEqual(icon, built, size)

    def test_both_entries_start_with_100(self):
        self.start()
        self.click(BUTTON3)
        self.wait_for_ball(100)
        self.click(BUTTON4)
        # The fourth circle of the sized picture: 100 pixels across from (390, 390).
        picture = self.wait_for_surface(lambda p: p.rgb(0, 0) == RED and p.rgb(439, 489) == RED
                                        and p.rgb(439, 490) == BLUE, "the sized picture with a 100 circle")
        self.assertEqual(picture.rgb(439, 491), BLUE)

    def test_clear_after_a_picture_clears_the_whole_surface_and_stops(self):
        self.start()
        self.click(BUTTON4)
        self.wait_for_surface(lambda p: p.rgb(0, 0) == RED, "the sized picture", region=(0, 0, 1, 1))
        self.click(BUTTON1)
        cleared = self.wait_for_surface(lambda p: p.all(WHITE), "the cleared surface")
        self.assert_stays(cleared)


class ClearTest(OnWine, window_test.ClearTest):
    """"Zmaž" in a window made smaller than the drawing area clears only the part inside it."""


class PictureTest(OnWine, frames_test.PictureTest):
    """The first and second basic pictures and the sized picture, exact at their surface pixels."""


class BallTest(OnWine, frames_test.FrameTest):
    """The ball's size, its path and the colour of its rings, at the ball's real pace."""

    trail_colours = frames_test.BallTest.trail_colours
    test_size_place_and_ring_colour = frames_test.BallTest.test_size_place_and_ring_colour

    def test_the_ball_follows_its_path_turning_at_the_bottom_right_and_top(self):
        # A grab now and then catches one of the 100 frames a second: each one seen must lie further
        # along the path than the one before. A ball that went elsewhere, or backwards, meets no later
        # place of it. (Under Wine a slowed clock would also slow its start-up to a minute, since its
        # window code waits out time limits for answers that only a window manager gives.)
        self.start()
        self.click(BUTTON3)
        path = ball_path(100, 300)      # at the bottom at tick 9, the right at 12, the top at 45
        seen = []

        def further():
            box = self.surface().bounds(YELLOW)
            later = (t for t, place in enumerate(path, start=1)
                     if t > (seen[-1] if seen else 0) and near(box, disc_interior(*place, 100)))
            tick = next(later, None)
            if tick:
                seen.append(tick)
            return seen and seen[-1] > 45
        wait_for(further, timeout=60, what="the ball along its path past its turn at the top")
        self.assertGreaterEqual(len(seen), 3, seen)


class HiDpiTest(OnWine, frames_test.FrameTest):
    """At 192 dpi, the desktop's scale 2, in a session of its own on a 3840 x 2160 screen."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session = Wine(3840, 2160).__enter__()
        cls.addClassCleanup(cls.session.__exit__, None, None, None)
        # What Windows' display settings store for the scale of 200 %, which Wine reads as well.
        cls.session.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                         "/d", "192", "/f"])
        cls.session.restart_server()

    def wine(self):
        return self.session

    def test_the_window_and_the_basic_picture_at_scale_2(self):
        form = self.start()
        self.assertEqual(self.x.geometry(form)[2:], tuple(2 * size for size in CLIENT_SIZE))
        self.x.click_in(form, *(2 * value for value in centre(BUTTON2)))
        area = tuple(2 * value for value in IMAGE1)
        wait_for(lambda: self.x.grab(form, area[0], area[1], 1, 1).rgb(0, 0) == RED, what="the square's outline")
        picture, whole = scaled.unscaled(self.x.steady_grab(form, *area), 2)
        # Each surface pixel is a whole 2 x 2 block, and the blocks are the pixels of one of the first
        # pictures: a grab of this size takes long enough for the next picture to come meanwhile.
        self.assertTrue(whole, "a block of the drawing area is not of one colour")
        self.assert_one_of_the_first_basic_pictures(picture, 5)


class KeyboardTest(OnWine, keyboard_test.KeyboardTest):
    """The focus order along Zmaž, Základný obrázok, Edit1, Snake, Edit2, Veľkosť; Enter and Escape."""


class EntryTest(OnWine, WindowTest):
    def test_numbers_in_the_entries_forms(self):
        # Each text gives another size, so that each ball is told from the one before. A ball started
        # anew leaves the last one's yellow disc where it stood, so "Zmaž" clears it first.
        self.start()
        for text, size in (("  60", 60), ("+70", 70), ("080", 80), ("$5A", 90), ("0x6E", 110), ("X78", 120),
                           ("%10000010", 130), ("&214", 140), ("0000000000150", 150)):
            with self.subTest(text=text):
                self.click(BUTTON1)
                self.type_into(EDIT1, text)
                self.click(BUTTON3)
                self.wait_for_ball(size)
        self.type_into(EDIT2, "$b4")
        self.click(BUTTON4)
        # The fourth circle: 180 pixels across from (390, 390), its bottom in row 569.
        self.wait_for_surface(lambda p: p.rgb(0, 0) == RED and p.rgb(479, 569) == RED and p.rgb(479, 570) == BLUE,
                              "the sized picture with a 180 circle")

    def test_texts_that_are_no_number_are_reported_as_typed_and_change_nothing(self):
        texts = ("12.5", "abc", "80 ", "", " ", "+", "0x", "1,000", "1e3", "2147483648", "-2147483649",
                 "$100000000", "Žltý kôň ☺ 😀")
        self.x.bind_characters("".join(texts))
        self.start()
        self.type_into(EDIT1, "70")
        self.click(BUTTON3)
        place, _ = self.wait_for_ball(70)
        for text in texts:
            with self.subTest(text=text):
                self.type_into(EDIT1, text)
                self.click(BUTTON3)
                dialog = self.x.window(DIALOG_TITLE)
                self.copy_dialog_text(dialog, f'"{text}" is an invalid integer.' + REPORT_TAIL)
                # The ball moves on behind the dialog, still 70 pixels across, and after OK.
                place, _ = self.wait_for_ball(70, away_from=place)
                self.x.activate(dialog)
                self.x.key("Return")
                self.x.wait_gone(DIALOG_TITLE)
                place, _ = self.wait_for_ball(70, away_from=place)
        self.assertIsNone(self.app.poll())


class LongTextTest(OnWine, WindowTest):
    def test_a_long_pasted_text_comes_back_whole_in_a_dialog_that_fits_on_the_screen(self):
        # 18,000 characters without a blank, which no line of a dialog can hold: the entry takes them
        # all, and the dialog keeps on the screen, its text scrolled and whole. Letters beyond ASCII and
        # one beyond 16 bits, two UTF-16 units, come back as they went in.
        text = "a1b2č3ď4😀" * 2000
        owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-quiet"], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.x.environment())
        self.addCleanup(owner.wait)
        self.addCleanup(owner.kill)
        owner.stdin.write(text.encode())
        owner.stdin.close()
        wait_for(lambda: self.x.clipboard_text() == text, what="the text on the clipboard")
        self.start()
        self.click(EDIT1)
        self.x.focus(self.form)
        self.select_all()
        self.x.key("v", ("Control_L",))
        self.click(BUTTON3)
        dialog = self.x.window(DIALOG_TITLE)
        left, top, width, height = self.x.geometry(dialog)
        self.assertTrue(0 <= left and 0 <= top and left + width <= self.x.width and top + height <= self.x.height,
                        (left, top, width, height))
        self.copy_dialog_text(dialog, f'"{text}" is an invalid integer.' + REPORT_TAIL)
        self.x.activate(dialog)
        self.x.key("Return")
        self.x.wait_gone(DIALOG_TITLE)
        self.assertIsNone(self.app.poll())


class DialogTest(OnWine, WindowTest):
    dialog_text = dialog_test.DialogTest.dialog_text
    test_the_ball_runs_on_behind_the_dialog_and_after_ok = \
        dialog_test.DialogTest.test_the_ball_runs_on_behind_the_dialog_and_after_ok

    def test_after_ok_the_focus_is_back_on_the_button_that_failed(self):
        # Space activates the focused button: "Veľkosť" again, with the same text, and so the report.
        # With no window manager, nothing activates the window again when the dialog goes, so the test
        # does, as a window manager would; which control then has the focus is the program's.
        self.start()
        self.type_into(EDIT2, "abc")
        self.click(BUTTON4)
        for _ in range(2):
            dialog = self.x.window(DIALOG_TITLE)
            self.x.activate(dialog)
            self.x.key("Return")
            self.x.wait_gone(DIALOG_TITLE)
            self.x.activate(self.form)
            self.x.key("space")
        self.x.window(DIALOG_TITLE)

    def test_the_window_takes_no_input_while_the_dialog_is_open(self):
        self.start()
        self.type_into(EDIT2, "abc")
        self.click(BUTTON4)
        dialog = self.x.window(DIALOG_TITLE)
        # A click on "Základný obrázok" or a key for the window reaches no control.
        self.click(BUTTON2)
        self.x.focus(self.form)
        self.x.key("space")
        # The dialog may cover part of the drawing area: what counts is that nothing changes there.
        self.assert_stays(self.surface())
        # The dialog is still Wine's active window, which an offer of the focus would not change: the
        # X focus goes back to it directly.
        self.x.focus(dialog)
        self.x.key("Return")
        self.x.wait_gone(DIALOG_TITLE)
        self.click(BUTTON2)
        self.wait_for_surface(lambda p: p.rgb(0, 0) == RED, "the basic picture", region=(0, 0, 1, 1))


class ExitStatusTest(OnWine, exit_status_test.ExitStatusTest):
    """Closing the window, and Cancel, Escape and the close box in the dialog: status 0, as wine passes
    it on."""

    def test_a_missing_layout_is_reported_and_exits_with_217_after_ok_and_0_after_cancel(self):
        for way, status in (("Return", 217), ("OK", 217), ("Alt+O", 217), ("Escape", 0), ("Cancel", 0),
                            ("close box", 0)):
            with self.subTest(way=way):
                app = self.x.start(WINDOWS_WITHOUT_LAYOUT)
                # The report's title is the program file's name without its extension.
                dialog = self.x.window("kruhy-without-layout")
                if way == "Return":
                    self.copy_dialog_text(dialog, MISSING_LAYOUT + REPORT_TAIL)
                self.x.activate(dialog)
                if way == "OK":
                    self.x.key("space")               # OK has the focus
                elif way == "Cancel":
                    self.x.key("Tab")
                    self.x.key("space")
                elif way == "close box":
                    self.x.close(dialog)
                elif way == "Alt+O":
                    self.x.key("o", ("Alt_L",))         # the accelerator of "&OK"
                else:
                    self.x.key(way)
                self.assertEqual(wait_for_exit(app), status)
                self.assertFalse(any(n == TITLE for _, n in self.x.windows()))
                self.x.wait_gone("kruhy-without-layout")


if __name__ == "__main__":
    unittest.main()

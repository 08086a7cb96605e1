"""The window driven from the keyboard alone: the focus order, Enter and Escape."""

import unittest

from form1 import BLUE, BUTTON2, EDIT1, EDIT2, RED, WHITE, YELLOW, WindowTest


class KeyboardTest(WindowTest):
    def keys(self, *names):
        self.x.focus(self.form)
        for name in names:
            self.x.key(name)

    def retype(self, text):
        """Replaces the text of the entry that has the focus."""
        self.x.key("a", ("Control_L",))
        self.x.type(text)

    def wait_for_picture(self):
        return self.wait_for_surface(lambda p: p.rgb(0, 0) == RED, "a picture", region=(0, 0, 1, 1))

    def test_tab_visits_the_six_controls_in_their_order(self):
        # Each control shows that it has the focus by what it does: an entry takes the typed size,
        # a button activated with Space starts its mode.
        self.start()
        self.keys("Tab", "Tab")                   # "Základný obrázok", then Edit1
        self.retype("50")
        self.keys("Tab", "space")                 # "Snake" with Edit1's 50
        self.wait_for_ball(50)
        self.keys("Tab")                          # Edit2
        self.retype("150")
        self.keys("Tab", "space")                 # "Veľkosť" with Edit2's 150
        sized = self.wait_for_surface(lambda p: p.rgb(0, 0) == RED and p.rgb(464, 539) == RED
                                      and p.rgb(464, 540) == BLUE, "the sized picture with a 150 circle")
        self.assertNotEqual(sized.rgb(464, 464), YELLOW)
        self.keys("Tab", "space")                 # "Zmaž"
        self.wait_for_surface(lambda p: p.all(WHITE), "the cleared surface")
        self.keys("Tab", "space")                 # "Základný obrázok" again
        basic = self.wait_for_surface(lambda p: p.rgb(450, 450) == YELLOW, "the basic picture")
        self.assertEqual(basic.rgb(450, 509), RED)

    def test_enter_on_the_start_focus_clears_and_stops(self):
        self.start()
        self.keys("Tab", "space")                 # "Základný obrázok"
        self.wait_for_picture()
        self.x.key("Tab", ("Shift_L",))           # back to where the focus was at start
        self.keys("Return")
        cleared = self.wait_for_surface(lambda p: p.all(WHITE), "the cleared surface")
        self.assert_stays(cleared)    # the picture is stopped

    def test_enter_in_an_entry_and_escape_activate_nothing(self):
        self.start()
        self.click(BUTTON2)
        self.wait_for_picture()
        # Texts that no command accepts: "Snake" or "Veľkosť" would report them in a dialog.
        self.type_into(EDIT1, "abc")
        self.keys("Return", "Escape")
        self.type_into(EDIT2, "abc")
        self.keys("Return", "Escape", "Tab", "Escape")   # the last one on "Veľkosť"
        # The picture goes on: two more frames come (the second surely after the keys), and no dialog opens.
        for _ in range(2):
            top_right = self.surface().rgb(450, 150)
            self.wait_for_surface(lambda p: p.rgb(0, 0) != top_right, "a later picture", region=(450, 150, 1, 1))
        self.assertEqual([name for _, name in self.x.windows()], ["Form1"])
        self.assertIsNone(self.app.poll())


if __name__ == "__main__":
    unittest.main()

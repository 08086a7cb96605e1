// Input made on the form before the program runs: the page shows the form at once, as the build rendered
// it, while the program's module still loads. Once the page is read, the focus is on the form's first
// control, the first of the focus order, which is the page's order, as the program would put it, without
// a scroll of the page to it, unless it has been moved already. Keys go to the controls from then on,
// and typing goes into the entries at once. Each click on one of the buttons (a press of the mouse, a
// tap, Enter or Space on the focused button) is kept in order, with the text of every entry at that
// moment. The program takes the clicks once it runs (window.kruhyTakeEarlyInput), which ends the
// keeping, and handles them in the same order, each reading the entries as they were at its click.
(() => {
    const clicks = [];
    const keep = event => {
        const button = event.target instanceof Element ? event.target.closest("button[id]") : null;
        if (!button)
            return;
        const texts = {};
        for (const entry of document.querySelectorAll("input[id]"))
            texts[entry.id] = entry.value;
        clicks.push({button: button.id, texts});
    };
    document.addEventListener("click", keep, true);
    document.addEventListener("readystatechange", () => {
        const first = document.querySelector("main button, main input");
        if (first && (!document.activeElement || document.activeElement === document.body))
            first.focus({preventScroll: true});
    }, {once: true});
    window.kruhyTakeEarlyInput = () => {
        document.removeEventListener("click", keep, true);
        window.kruhyTakeEarlyInput = () => [];
        return clicks;
    };
})();

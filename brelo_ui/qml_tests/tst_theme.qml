import QtQuick
import QtTest
import Brelo.Ui

TestCase {
    name: "Theme"

    function cleanup() {
        Theme.reducedMotion = true
        Theme.targetDark = false
        Theme.reducedMotion = false
        Theme.textScale = 1.0
    }

    function test_fonts_are_bundled() {
        const families = Qt.fontFamilies()
        verify(families.indexOf("Inter") >= 0, "Inter")
        verify(families.indexOf("IBM Plex Mono") >= 0, "IBM Plex Mono")
        verify(families.indexOf("Material Symbols Outlined") >= 0, "Material Symbols Outlined")
    }

    function test_switch_interpolates_colours_and_switches_tones_at_the_end() {
        compare(Theme.colors.surface, Qt.color("#eaedf4"))
        compare(Theme.family("success").toneContainer, Qt.color("#b7f1ba"))
        Theme.targetDark = true
        verify(!Theme.dark, "tones keep the old brightness while the switch runs")
        tryVerify(() => Theme.switchProgress > 0.2 && Theme.switchProgress < 0.8, 1000, "mid-way")
        verify(!Theme.dark)
        verify(Theme.colors.surface !== Qt.color("#eaedf4"))
        verify(Theme.colors.surface !== Qt.color("#171b26"))
        tryCompare(Theme, "dark", true, 1000)
        compare(Theme.colors.surface, Qt.color("#171b26"))
        compare(Theme.family("success").toneContainer, Qt.color("#14532d"))
        compare(Theme.buttonStyle("danger").background, Qt.color("#b91c1c"))
        compare(Theme.modalScrim, Qt.rgba(0, 0, 0, 0xB8 / 255))
    }

    function test_reduced_motion_switches_at_once() {
        Theme.reducedMotion = true
        compare(Theme.motionDuration(240), 0)
        Theme.targetDark = true
        verify(Theme.dark)
        compare(Theme.colors.primary, Qt.color("#db5987"))
        Theme.reducedMotion = false
        compare(Theme.motionDuration(240), 240)
    }

    function test_breakpoints_and_sheet_layout() {
        compare(Theme.breakpoint(599.9), "small")
        compare(Theme.breakpoint(600), "medium")
        compare(Theme.responsiveValue(900, {small: 250, medium: 320, mediumLarge: 360}, 250), 360)
        compare(Theme.responsiveValue(500, {medium: 320}, 16), 16)
        const dialog = Theme.sheetLayout(1000, 700)
        verify(!dialog.bottomSheet)
        compare(dialog.width, 720)
        compare(dialog.maxHeight, 560)
        compare(Theme.sheetLayout(760, 700).width, 712)
        verify(Theme.sheetLayout(599, 700).bottomSheet)
    }

    SignalSpy { id: textScaleSpy; target: Theme; signalName: "textScaleChanged" }

    function test_text_scale_defaults_to_one_and_refuses_values_that_are_not_positive() {
        compare(Theme.textScale, 1.0)
        textScaleSpy.clear()
        Theme.textScale = 1.25
        compare(Theme.textScale, 1.25)
        Theme.textScale = 1.25
        compare(textScaleSpy.count, 1)
        Theme.textScale = 0
        compare(Theme.textScale, 1.0)
        Theme.textScale = -3
        compare(Theme.textScale, 1.0)
        compare(textScaleSpy.count, 2)
    }

    function test_unknown_names_throw() {
        let threw = false
        try { Theme.buttonStyle("purple") } catch (e) { threw = true }
        verify(threw)
    }
}

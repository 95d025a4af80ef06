import QtQuick
import Brelo.Ui

// A filled button with a progress ring while `isLoading`.
BaseLoaderButton {
    variant: "filled"
}

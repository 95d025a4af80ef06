import QtQuick
import Brelo.Ui

// An outlined button with a progress ring while `isLoading`.
BaseLoaderButton {
    variant: "outlined"
}
